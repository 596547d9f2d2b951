#include "ListLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ErrorBoundary.h>
#include <ui/ListView.h>

ListLink::ListLink(DbDataSet *source, ListView *list, QObject *parent)
    : QObject(parent), m_source(source), m_list(list)
{
    connect(source, &DbDataSet::rowsReset, this, &ListLink::Fill);
    connect(source, &DbDataSet::rowInserted, this, &ListLink::Fill);
    connect(source, &DbDataSet::rowRemoved, this, &ListLink::Fill);
    connect(source, &DbDataSet::rowUpdated, this, &ListLink::Fill);
    connect(source, &DbDataSet::currentRowChanged, this, &ListLink::onDataSetRowChanged);
    connect(list, &QListWidget::currentRowChanged, this, &ListLink::onListRowChanged);
}

void ListLink::SetImageField(DbField *field, ImageFormat format)
{
    m_imageField = field;
    m_imageFormat = std::move(format);
}

void ListLink::Fill()
{
    if (!m_list)
        return;
    m_syncing = true;
    m_list->clear();
    // Fill while the list's signals still reach us: a failing hook must not leave it half built
    // without the current row set.
    ErrorBoundary::Run([this] {
        if (!m_source->Active())
            return;
        m_source->ForEachRow([this](int) {
            const QString text = m_textField ? m_textField->DisplayText() : QString();
            const QString detail = m_detailField ? m_detailField->DisplayText() : QString();
            int image = -1;
            if (m_imageField && m_imageFormat)
                image = m_imageFormat(m_imageField->DisplayText());
            QListWidgetItem *item = m_list->AddItem(text, detail, image);
            if (OnFilledListItem)
                OnFilledListItem(item);
        });
    });
    if (m_trackCurrentRow)
        m_list->setCurrentRow(m_source->Active() ? m_source->CurrentRow() : -1);
    else
        m_list->setCurrentRow(-1);
    m_syncing = false;
}

void ListLink::onDataSetRowChanged(int row)
{
    if (!m_trackCurrentRow || m_syncing || !m_list || m_list->currentRow() == row)
        return;
    m_syncing = true;
    m_list->setCurrentRow(row);
    m_syncing = false;
}

void ListLink::onListRowChanged(int row)
{
    if (!m_trackCurrentRow || m_syncing || row < 0 || !m_source->Active() || row == m_source->CurrentRow())
        return;
    m_syncing = true;
    const bool moved = ErrorBoundary::Run([this, row] { m_source->MoveTo(row); });
    // A refused move (a pending row that cannot be posted) leaves the dataset where it was; the list
    // follows it back.
    if (!moved && m_list)
        m_list->setCurrentRow(m_source->CurrentRow());
    m_syncing = false;
}

FillLink::FillLink(DbDataSet *source, ListView *list, QObject *parent) : ListLink(source, list, parent)
{
    SetTrackCurrentRow(false);
}
