// Shows a dataset's rows in a record list and keeps the list's current item and the dataset's current
// row in step, both ways. Each row gives one item: its text from one field, its detail line from
// another, its image index from a field's text through a format, and its tag from the key field (the
// record's key), which a per-item hook may replace.
//
// The list is a view over the rows (ListLinkModel): opening or closing the dataset resets it, and an
// appended, posted, cancelled or deleted row changes that row alone.
//
// The dataset's current row is always one the list shows: whenever the rows, the dataset's current
// row or the list's search change and the search hides the current row, the first row shown becomes
// current, or, when the search shows none, no row is. What the window acts on (editing, the details
// read for the current row) is then what the user sees. The row being appended or edited is always
// shown, and so is a current row that the link was not let leave (MayLeaveCurrentRow).
#pragma once

#include "ListLinkItem.h"
#include "ListLinkModel.h"

#include <ui/ListView.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class DbDataSet;
class DbField;

class ListLink : public QObject
{
    Q_OBJECT
public:
    ListLink(DbDataSet *source, ListView *list, QObject *parent = nullptr);

    DbDataSet *Source() const { return m_source; }
    ListView *List() const { return m_list; }
    ListLinkModel *Rows() const { return m_rows; }

    // Which fields fill an item. An unset field leaves its part empty.
    void SetTextField(DbField *field) { m_rows->SetTextField(field); }
    void SetDetailField(DbField *field) { m_rows->SetDetailField(field); }
    // source: the key's column as "Table.Column" where the dataset reads it from a joined table.
    void SetKeyField(DbField *field, const QString &source = QString())
    {
        m_rows->SetKeyField(field, source);
    }
    // The item's image index from the display text of a field, e.g. 0 for "True" and -1 otherwise.
    using ImageFormat = ListLinkModel::ImageFormat;
    void SetImageField(DbField *field, ImageFormat format)
    {
        m_rows->SetImageField(field, std::move(format));
    }

    // Gives an item its tag from the item's row and key. It runs whenever the tag is asked for, so a
    // tag always matches the row as it is now; without it the tag is the key.
    using FilledListItem = ListLinkModel::FilledListItem;
    FilledListItem OnFilledListItem;

    // Asked before the link moves the dataset off its current row (the user chose another item, or
    // the search hides the current one); it may ask the user. Answering false keeps the dataset
    // where it is: the list's current item goes back to its row, which stays shown whatever the
    // search until the dataset moves. Unset: the link always moves.
    std::function<bool()> MayLeaveCurrentRow;

    // Shows the dataset's rows afresh now.
    void Fill();

protected:
    // A fill link only fills; it never moves the dataset's current row.
    void SetTrackCurrentRow(bool on) { m_trackCurrentRow = on; }

private:
    // Runs a change of the rows while the list's own notices of it are not taken for the user's.
    template <typename Change> void quietly(Change change);
    void onDataSetRowChanged(int row);
    void onListRowChanged(int row);
    // Moves the dataset off a row the search hides, and the list's current item with it.
    void keepCurrentShown();
    // Whether the dataset may be moved off its current row, as MayLeaveCurrentRow answers.
    bool mayLeave();
    // The search the list's rows are filtered by (set before the list says that it changed).
    QString searchApplied() const;

    DbDataSet *m_source;
    QPointer<ListView> m_list;
    ListLinkModel *m_rows;
    bool m_trackCurrentRow = true;
    bool m_syncing = false;
    QString m_search; // the list's search as the link last followed it
};

// Fills a list from a dataset without linking the list's current item to the dataset's current row.
class FillLink : public ListLink
{
    Q_OBJECT
public:
    FillLink(DbDataSet *source, ListView *list, QObject *parent = nullptr);

    // Lists the stored rows alone, as stored: without the row being appended until it is posted,
    // and a row being edited with its stored values.
    void SetStoredRowsOnly(bool on) { Rows()->SetStoredRowsOnly(on); }
};
