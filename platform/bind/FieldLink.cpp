/*
 * Shows the field in the control again after each dataset notice that may change it, except while
 * the link is moving a value itself (m_quiet). Writes go through PrepareForWrite, which first puts
 * a browsing dataset into edit state. Reads go through ShowValue, which keeps a conversion failure
 * as the unreadable value instead of reporting it.
 */
#include "FieldLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ErrorBoundary.h>

#include <Morvel.Errors.h>

FieldLink::FieldLink(DbField *field, QObject *parent) : QObject(parent), m_field(field)
{
    DbDataSet *dataSet = field->DataSet();
    const auto read = [this] {
        if (!m_quiet)
            ReadField();
    };
    connect(dataSet, &DbDataSet::rowsReset, this, read);
    connect(dataSet, &DbDataSet::currentRowChanged, this, read);
    connect(dataSet, &DbDataSet::rowUpdated, this, read);
    connect(dataSet, &DbDataSet::stateChanged, this, read);
    // The dataset reports changes to any of its fields, so only changes to this link's field are
    // shown.
    connect(dataSet, &DbDataSet::fieldValueChanged, this, [this, read](DbField *changed) {
        if (changed == m_field)
            read();
    });
}

bool FieldLink::HasValue() const
{
    const DbDataSet *dataSet = m_field->DataSet();
    return dataSet->Active() && dataSet->CurrentRow() >= 0;
}

bool FieldLink::PrepareForWrite()
{
    DbDataSet *dataSet = m_field->DataSet();
    if (!HasValue())
        return false;
    // A dataset already editing or inserting stays in that state.
    if (dataSet->State() == DbDataSetState::Browse)
        dataSet->Edit();
    return true;
}

void FieldLink::ShowValue(const std::function<void()> &show)
{
    // Cleared first so that a value shown successfully drops the earlier error.
    m_unreadable.clear();
    try {
        show();
    } catch (const EConvertError &error) {
        m_unreadable = error.Message();
    } catch (...) {
        ErrorBoundary::ReportCurrentException();
    }
}
