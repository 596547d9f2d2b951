#include "FieldLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>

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
    if (dataSet->State() == DbDataSetState::Browse)
        dataSet->Edit();
    return true;
}
