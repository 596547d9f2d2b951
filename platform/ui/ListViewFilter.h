// What a list view adds to the rows of its model: the search filter (rows whose text contains the
// filter, ignoring case, and the rows the model always shows), the pictures that image indexes name,
// and the check boxes of selection mode. Check states are kept by the model's row and follow the rows
// as they are inserted and removed; a reset clears them.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <vector>

class ListViewModel;

class ListViewFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit ListViewFilter(QObject *parent = nullptr);

    ListViewModel *Rows() const { return m_rows.data(); }
    void SetRows(ListViewModel *rows);

    const QString &FilterText() const { return m_filter; }
    void SetFilterText(const QString &text);

    // An image index outside the list shows no picture.
    const QList<QIcon> &Images() const { return m_images; }
    void SetImages(const QList<QIcon> &images);

    // While checkable every row has a box, unticked at first; leaving it drops every tick.
    bool Checkable() const { return m_checkable; }
    void SetCheckable(bool on);
    // By the model's row. A row the filter hides keeps its tick.
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // The ticked rows the filter shows.
    QList<int> CheckedRows() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void AllRowsChanged(const QList<int> &roles);

    QPointer<ListViewModel> m_rows; // null again once the rows are gone
    QString m_filter;
    QList<QIcon> m_images;
    bool m_checkable = false;
    std::vector<bool> m_checked; // empty while nothing was ticked since the last reset
};
