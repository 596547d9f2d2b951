// A record list: rows with an image, a text and a detail line below it, a 64-bit tag per row (the
// record's key), a search box above the rows that filters them by text, and a selection mode in which
// every row shows a check box.
//
// The rows come from a model (a link over a dataset, say); a list without one shows no rows. Rows are
// always counted in the model's terms: row 3 is the model's fourth row, whether or not the search
// filter shows it.
//
// Its own members are capitalised, as elsewhere in platform/. Its signals, like every signal in
// platform/, and Qt's virtual overrides keep Qt's lower-case names.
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

    // The rows shown; null until the list is given rows, and null shows none. New rows take the
    // selection mode and the search filter at once.
    ListViewModel *Rows() const;
    void SetRows(ListViewModel *rows);

    int Count() const;
    QString Text(int row) const;
    QString Detail(int row) const;
    int ImageIndex(int row) const;
    qint64 Tag(int row) const;

    // The current row, -1 when there is none. Making a row current selects it.
    int CurrentRow() const;
    void SetCurrentRow(int row);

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
    // Shows only the rows whose text contains the filter, ignoring case (and those the model always
    // shows).
    void SetFilterText(const QString &text);
    // Whether the search shows the row, and the first row it shows (-1: none).
    bool RowShown(int row) const { return ShownIndex(row).isValid(); }
    int FirstShownRow() const;

    // Whether a row is current (the list's item index is 0 or more) and whether one is selected.
    bool HasCurrentItem() const { return CurrentRow() >= 0; }
    bool HasSelectedItem() const;

signals:
    void currentRowChanged(int row);
    // The search filter changed, and with it the rows shown.
    void filterChanged();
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
    // The model shown, or an empty one while the list shows none.
    const ListViewModel &ShownModel() const;
    // A row of the model by the filter's index, and back; -1 and an invalid index for none.
    int RowOf(const QModelIndex &shown) const;
    QModelIndex ShownIndex(int row) const;
    void PlaceSearchBox();

    mutable QLineEdit *m_search = nullptr;
    // Holds the vertical scroll bar below the search box, in the scroll bar's own strip.
    QWidget *m_searchGap = nullptr;
    ListViewFilter *m_filter;
    // Made on first need: most lists are given rows before anything reads them.
    mutable ListViewItems *m_noRows = nullptr;
};
