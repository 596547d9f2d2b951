#include "ListLink.h"

#include <db/DbDataSet.h>
#include <ui/ErrorBoundary.h>
#include <ui/ListViewFilter.h>

ListLink::ListLink(DbDataSet *source, ListView *list, QObject *parent)
    : QObject(parent), m_source(source), m_list(list), m_rows(new ListLinkModel(source, this))
{
    m_rows->SetFilledListItem(&OnFilledListItem);
    connect(source, &DbDataSet::rowsReset, this, &ListLink::Fill);
    // An appended row is the one being filled in, which is always shown; a removed row is followed by
    // the dataset landing on another, which is looked at then.
    connect(source, &DbDataSet::rowInserted, this,
            [this](int row) { quietly([&] { m_rows->InsertRow(row); }); });
    connect(source, &DbDataSet::rowRemoved, this,
            [this](int row) { quietly([&] { m_rows->RemoveRow(row); }); });
    // A posted or restored row may now be one the search hides.
    connect(source, &DbDataSet::rowUpdated, this, [this](int row) {
        quietly([&] { m_rows->UpdateRow(row); });
        keepCurrentShown();
    });
    // A field of the row being appended or edited changed: its item is drawn anew, so the list shows
    // the row as it is filled, not as it was stored.
    connect(source, &DbDataSet::fieldValueChanged, this,
            [this] { quietly([&] { m_rows->UpdateRow(m_source->CurrentRow()); }); });
    connect(source, &DbDataSet::currentRowChanged, this, &ListLink::onDataSetRowChanged);
    connect(list, &ListView::currentRowChanged, this, &ListLink::onListRowChanged);
    // Rows a new search takes out of sight move the view's current item off them before the list says
    // that its search changed; where the dataset goes then is the link's to decide, not the view's.
    m_search = searchApplied();
    connect(list, &ListView::filterChanged, this, [this] {
        m_search = searchApplied();
        keepCurrentShown();
    });
}

template <typename Change> void ListLink::quietly(Change change)
{
    const bool was = m_syncing;
    m_syncing = true;
    change();
    m_syncing = was;
}

void ListLink::Fill()
{
    quietly([this] {
        // The list takes the rows at the first fill: a window makes its lists long before it opens
        // anything, and handing a view its model is not free.
        if (m_list && m_list->Rows() != m_rows)
            m_list->SetRows(m_rows);
        m_rows->Reset();
        if (m_list)
            m_list->SetCurrentRow(m_trackCurrentRow && m_source->Active() ? m_source->CurrentRow() : -1);
    });
    keepCurrentShown();
}

void ListLink::onDataSetRowChanged(int row)
{
    // A held row is held only while it is current.
    if (m_rows->HeldRow() >= 0 && m_rows->HeldRow() != row)
        quietly([&] { m_rows->HoldRow(-1); });
    if (!m_trackCurrentRow || m_syncing || !m_list)
        return;
    if (m_list->CurrentRow() != row)
        quietly([&] { m_list->SetCurrentRow(row); });
    keepCurrentShown();
}

void ListLink::keepCurrentShown()
{
    // A row being appended or edited is always shown; moving off it would post it.
    if (!m_trackCurrentRow || m_syncing || !m_list || m_source->State() != DbDataSetState::Browse)
        return;
    quietly([this] {
        const int current = m_source->CurrentRow();
        if (current >= 0 && !m_list->RowShown(current)) {
            if (!mayLeave()) {
                m_rows->HoldRow(current);
            } else {
                const int first = m_list->FirstShownRow();
                ErrorBoundary::Run([&] {
                    if (first >= 0)
                        m_source->MoveTo(first);
                    else
                        m_source->MoveToNone();
                });
            }
        }
        // The list's current item is the dataset's row, also where the view moved it meanwhile
        // (off a row that went out of sight, say).
        if (m_list->CurrentRow() != m_source->CurrentRow())
            m_list->SetCurrentRow(m_source->CurrentRow());
    });
}

void ListLink::onListRowChanged(int row)
{
    if (!m_trackCurrentRow || m_syncing || !m_list || row < 0 || !m_source->Active() ||
        row == m_source->CurrentRow() || searchApplied() != m_search)
        return;
    quietly([&] {
        const bool moved = mayLeave() && ErrorBoundary::Run([this, row] { m_source->MoveTo(row); });
        // A refused move (a pending row that cannot be posted) leaves the dataset where it was; the
        // list follows it back.
        if (!moved && m_list)
            m_list->SetCurrentRow(m_source->CurrentRow());
    });
}

QString ListLink::searchApplied() const
{
    const auto *filter = m_list ? qobject_cast<const ListViewFilter *>(m_list->model()) : nullptr;
    return filter ? filter->FilterText() : QString();
}

bool ListLink::mayLeave()
{
    if (!MayLeaveCurrentRow)
        return true;
    bool may = false;
    ErrorBoundary::Run([&] { may = MayLeaveCurrentRow(); });
    return may;
}

FillLink::FillLink(DbDataSet *source, ListView *list, QObject *parent) : ListLink(source, list, parent)
{
    SetTrackCurrentRow(false);
}
