// A record list: rows with an image, a text and a detail line below it, a 64-bit tag per row (the
// record's key), a search box above the rows that filters them by text, and a selection mode in which
// every row shows a check box.
//
// The rows come from a model (a link over a dataset, say); a list without one keeps items of its own,
// added by AddItem. Rows are always counted in the model's terms: row 3 is the model's fourth row,
// whether or not the search filter shows it.
#pragma once

#include <QIcon>
#include <QList>
#include <QListView>

class QLineEdit;
class ListViewFilter;
class ListViewItems;
class ListViewModel;

class ListView : public QListView
{
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

    // The rows shown (null until the list is given rows or items); null brings back the list's own
    // items.
    ListViewModel *Rows() const;
    void SetRows(ListViewModel *rows);

    // The list's own items. Appending one answers its row; it takes the selection mode and the
    // search filter at once.
    int AddItem(const QString &text, const QString &detail = {}, int imageIndex = -1);
    void SetTag(int row, qint64 tag);
    void clear();

    int count() const;
    QString Text(int row) const;
    QString Detail(int row) const;
    int ImageIndex(int row) const;
    QIcon Icon(int row) const; // the picture the row shows
    qint64 Tag(int row) const;
    // The first row whose text is exactly this one; -1 when there is none.
    int FindRow(const QString &text) const;
    // Whether the search filter hides the row.
    bool IsRowHidden(int row) const;
    // Where the row is drawn, in the viewport's coordinates (empty while hidden).
    QRect RowRect(int row) const;

    // The current row, -1 when there is none. Making a row current selects it.
    int currentRow() const;
    void setCurrentRow(int row);

    // The pictures that image indexes refer to; an index outside the list shows no picture.
    void SetImages(const QList<QIcon> &images);
    // Whether the rows draw pictures; a list with pictures keeps the place free where a row has none.
    bool HasImages() const;

    // Selection mode: every row shows a check box. It stays as it is when the list is refilled.
    bool EditMode() const;
    void SetEditMode(bool on);
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // The rows whose box is ticked and shown, top to bottom (none outside selection mode): the ones a
    // run acts on. A row the search filter hides keeps its tick, shown again when the row is, but is
    // left out here while hidden.
    QList<int> CheckedRows() const;

    // Made when the list is first shown or asked for it: a window holds several lists that it may
    // never show, and a line edit with its clear button is a good part of what a list costs to make.
    QLineEdit *SearchBox() const;
    bool SearchVisible() const;
    // Shows only the rows whose text contains the filter, ignoring case.
    void SetFilterText(const QString &text);

    // Whether a row is current (the list's item index is 0 or more) and whether one is selected.
    bool HasCurrentItem() const { return currentRow() >= 0; }
    bool HasSelectedItem() const;

signals:
    void currentRowChanged(int row);
    void rowClicked(int row);
    // The user asks to open a row: a double click on it, or Enter (Return, or the keypad's Enter)
    // while the list has the focus and the row is current. A list that nobody opens rows of leaves
    // Enter to its window, so a dialog's default button still takes it.
    void rowOpened(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    // The rows shown, or the list's own (empty) items while it shows none.
    const ListViewModel &rows() const;
    int rowOf(const QModelIndex &shown) const;
    QModelIndex shownIndex(int row) const;
    ListViewItems *ownItems();
    void placeSearchBox();

    mutable QLineEdit *m_search = nullptr;
    // Holds the vertical scroll bar below the search box, in the scroll bar's own strip.
    QWidget *m_searchGap = nullptr;
    ListViewFilter *m_filter;
    ListViewItems *m_items = nullptr;
};
