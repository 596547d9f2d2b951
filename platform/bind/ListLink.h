// Fills a record list from a dataset and keeps the list's current item and the dataset's current row in
// step, both ways. Each row gives one item: its text from one field, its detail line from another, its
// image index from a field's text through a format, and then a per-item hook runs while the dataset's
// fields read that item's row (the editor sets the item's tag to the record's key there).
//
// The list is filled anew whenever the dataset's rows change (open, close, post, append, cancel).
#pragma once

#include <ui/ListView.h>

#include <QObject>
#include <QPointer>
#include <functional>

class DbDataSet;
class DbField;
class QListWidgetItem;

class ListLink : public QObject
{
    Q_OBJECT
public:
    ListLink(DbDataSet *source, ListView *list, QObject *parent = nullptr);

    DbDataSet *Source() const { return m_source; }
    ListView *List() const { return m_list; }

    // Which fields fill an item. An unset field leaves its part empty.
    void SetTextField(DbField *field) { m_textField = field; }
    void SetDetailField(DbField *field) { m_detailField = field; }
    // The item's image index from the display text of a field, e.g. 0 for "True" and -1 otherwise.
    using ImageFormat = std::function<int(const QString &text)>;
    void SetImageField(DbField *field, ImageFormat format);

    // Runs once for every item filled, while the dataset's fields read the item's row.
    using FilledListItem = std::function<void(QListWidgetItem *item)>;
    FilledListItem OnFilledListItem;

    // Fills the list from the dataset's rows now.
    void Fill();

protected:
    // A fill link only fills; it never moves the dataset's current row.
    void SetTrackCurrentRow(bool on) { m_trackCurrentRow = on; }

private:
    void onDataSetRowChanged(int row);
    void onListRowChanged(int row);

    DbDataSet *m_source;
    QPointer<ListView> m_list;
    DbField *m_textField = nullptr;
    DbField *m_detailField = nullptr;
    DbField *m_imageField = nullptr;
    ImageFormat m_imageFormat;
    bool m_trackCurrentRow = true;
    bool m_syncing = false;
};

// Fills a list from a dataset without linking the list's current item to the dataset's current row.
class FillLink : public ListLink
{
    Q_OBJECT
public:
    FillLink(DbDataSet *source, ListView *list, QObject *parent = nullptr);
};
