/*
 * A proxy over a ListViewModel that adds a text filter, pictures looked up by image index, and
 * check boxes. The ticks live in a vector indexed by the model's row, not the shown row. SetRows
 * hooks the model's insert, remove and reset signals so that the vector shifts with the rows. data
 * and setData translate between the view's shown index and that model row. Any change that affects
 * every row goes out as one dataChanged over all shown rows.
 */
#include "ListViewFilter.h"

#include "ListViewModel.h"

ListViewFilter::ListViewFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Rows keep the model's order; only the filter decides which are shown.
    setDynamicSortFilter(true);
}

void ListViewFilter::SetRows(ListViewModel *rows)
{
    // Setting the same rows again does nothing, so the ticks survive.
    if (rows == m_rows)
        return;
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_rows = rows;
    // The ticks belonged to the old model's rows.
    m_checked.clear();
    // Connected before the proxy's own handlers, so the ticks have moved with their rows before the
    // view hears of the change and reads them.
    if (rows) {
        connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_checked.clear(); });
        connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    // An empty vector holds no ticks, and rows inserted past its end need no
                    // entry, because IsChecked reads missing entries as unticked. With size 5,
                    // inserting rows 2 to 3 adds two unticked entries at 2, so the old row 2's
                    // tick moves to 4.
                    if (!m_checked.empty() && first <= int(m_checked.size()))
                        m_checked.insert(m_checked.begin() + first, size_t(last - first + 1), false);
                });
        connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    // Only the part inside the vector is erased: removing rows 3 to 9 from a
                    // vector of size 5 erases entries 3 and 4.
                    if (first < int(m_checked.size()))
                        m_checked.erase(m_checked.begin() + first,
                                        m_checked.begin() + qMin(last + 1, int(m_checked.size())));
                });
    }
    setSourceModel(rows);
}

void ListViewFilter::SetFilterText(const QString &text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    // The filter is re-run on every row; since rows keep the model's order, nothing is sorted.
    invalidateRowsFilter();
}

bool ListViewFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // An empty filter shows every row, and a row the model always shows passes any filter.
    if (m_filter.isEmpty() || (m_rows && m_rows->AlwaysShown(sourceRow)))
        return true;
    // The row's display text (ListViewModel::Text) is matched, so "abc" contains "B".
    return sourceModel()->index(sourceRow, 0).data().toString().contains(m_filter, Qt::CaseInsensitive);
}

void ListViewFilter::SetImages(const QList<QIcon> &images)
{
    m_images = images;
    // Every shown row repaints its picture from the new list.
    AllRowsChanged({Qt::DecorationRole});
}

void ListViewFilter::SetCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    // Switching the mode either way drops every tick.
    m_checked.clear();
    AllRowsChanged({Qt::CheckStateRole});
}

bool ListViewFilter::IsChecked(int row) const
{
    // Entries past the vector's end count as unticked, since the vector may be shorter than the
    // model.
    return m_checkable && row >= 0 && row < int(m_checked.size()) && m_checked[size_t(row)];
}

void ListViewFilter::SetChecked(int row, bool checked)
{
    if (!m_checkable || !m_rows || row < 0 || row >= m_rows->Count() || IsChecked(row) == checked)
        return;
    // The vector grows to the model's size on the first tick: ticking row 7 of 100 rows makes 100
    // entries.
    if (m_checked.size() != size_t(m_rows->Count()))
        m_checked.resize(size_t(m_rows->Count()), false);
    m_checked[size_t(row)] = checked;
    // A hidden row has no shown index, so the view is told nothing; its tick appears when the
    // filter shows it again.
    const QModelIndex shown = mapFromSource(m_rows->index(row));
    if (shown.isValid())
        emit dataChanged(shown, shown, {Qt::CheckStateRole});
}

QList<int> ListViewFilter::CheckedRows() const
{
    QList<int> rows;
    if (!m_checkable || !m_rows)
        return rows;
    // A tick the search hides is kept, and shows again with its row, but nothing acts on it while
    // hidden: what a run works on is what the user sees ticked.
    for (size_t row = 0; row < m_checked.size(); ++row)
        if (m_checked[row] && mapFromSource(m_rows->index(int(row))).isValid())
            rows.append(int(row));
    return rows;
}

QVariant ListViewFilter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::CheckStateRole) {
        // No check state at all makes the view draw no box.
        if (!m_checkable)
            return {};
        // Ticks are looked up by the model's row, so the shown index is mapped back first.
        return IsChecked(mapToSource(index).row()) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DecorationRole) {
        // The picture comes from the model's image index; an invalid value, such as from an
        // unreadable row, becomes -1 and gives an empty icon.
        const QVariant value = QSortFilterProxyModel::data(index, ListViewModel::ImageIndexRole);
        const int image = value.isValid() ? value.toInt() : -1;
        return image >= 0 && image < m_images.size() ? m_images.at(image) : QIcon();
    }
    return QSortFilterProxyModel::data(index, role);
}

bool ListViewFilter::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || !m_checkable)
        return false;
    // This still answers true when the tick was already in that state and nothing changed.
    SetChecked(mapToSource(index).row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ListViewFilter::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (m_checkable)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void ListViewFilter::AllRowsChanged(const QList<int> &roles)
{
    // rowCount counts only the rows the filter shows; with none shown no signal is sent.
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0), roles);
}
