// A list link's rows: a list model straight over the dataset's rows, holding nothing per row. Every
// part of a row is read from the dataset when the view asks for it, so filling a list of any length is
// one model reset, and a changed row is one row of the model.
#pragma once

#include "ListLinkItem.h"

#include <ui/ListViewModel.h>

#include <functional>

class DbDataSet;
class DbField;

class ListLinkModel : public ListViewModel
{
    Q_OBJECT
public:
    using ImageFormat = std::function<int(const QString &text)>;
    using FilledListItem = std::function<void(ListLinkItem &item)>;

    ListLinkModel(DbDataSet *source, QObject *parent = nullptr);

    void SetTextField(DbField *field) { m_textField = field; }
    void SetDetailField(DbField *field) { m_detailField = field; }
    // source, when given, is the key's column as "Table.Column", where the dataset reads it from
    // another table than its own (a joined one): the findings about the key name that column.
    void SetKeyField(DbField *field, const QString &source = QString())
    {
        m_keyField = field;
        m_keySource = source;
    }
    void SetImageField(DbField *field, ImageFormat format);
    void SetFilledListItem(const FilledListItem *hook) { m_filledListItem = hook; }
    // Leaves out the row being appended until it is posted, and shows a row being edited as it is
    // stored: a list to pick stored records from must not offer one the file does not hold, nor
    // name one by a text the file does not hold. The model's rows are then no longer the dataset's
    // row numbers, so only a list that never moves the dataset's current row may use it.
    void SetStoredRowsOnly(bool on);

    int Count() const override { return m_count; }
    // A part of a row whose stored value its field cannot convert (a real beyond the integer range in
    // a key column, say) raises DbFinding, naming the column and the file.
    QString Text(int row) const override;
    QString Detail(int row) const override;
    int ImageIndex(int row) const override;
    // The row's key from the key field (0 without one), as the hook leaves it.
    qint64 Tag(int row) const override;
    // The row being appended or edited, which the user is filling in: a search that does not match
    // what was typed so far never takes it out of sight. So is the held row.
    bool AlwaysShown(int row) const override;
    // Keeps a row shown whatever the search (-1: none), until the rows are read again or another
    // row is held: the current row that the link was not let leave.
    void HoldRow(int row);
    int HeldRow() const { return m_heldRow; }

    // What the dataset did, as the model's rows.
    void Reset();
    void InsertRow(int row);
    void RemoveRow(int row);
    void UpdateRow(int row);

private:
    QString textOf(int row, const DbField *field) const;
    // The dataset's row being appended and not yet posted, left out in stored-rows mode; -1: none.
    int leftOutRow() const;
    int rowsToShow() const;
    int sourceRow(int row) const;

    DbDataSet *m_source;
    DbField *m_textField = nullptr;
    DbField *m_detailField = nullptr;
    DbField *m_keyField = nullptr;
    QString m_keySource;
    DbField *m_imageField = nullptr;
    ImageFormat m_imageFormat;
    const FilledListItem *m_filledListItem = nullptr;
    bool m_storedOnly = false;
    // The rows the model has told its views of; the dataset's count (less the row left out) once its
    // change is told.
    int m_count = 0;
    int m_heldRow = -1;
};
