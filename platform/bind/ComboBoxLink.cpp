#include "ComboBoxLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ErrorBoundary.h>

#include <QComboBox>
#include <QScopedValueRollback>

ComboBoxLink::ComboBoxLink(DbField *field, QComboBox *control, QObject *parent)
    : QObject(parent), m_field(field), m_control(control)
{
    DbDataSet *dataSet = field->DataSet();
    connect(dataSet, &DbDataSet::rowsReset, this, &ComboBoxLink::ReadField);
    connect(dataSet, &DbDataSet::currentRowChanged, this, &ComboBoxLink::ReadField);
    connect(dataSet, &DbDataSet::rowUpdated, this, &ComboBoxLink::ReadField);
    connect(dataSet, &DbDataSet::stateChanged, this, &ComboBoxLink::ReadField);
    connect(dataSet, &DbDataSet::fieldValueChanged, this, [this](DbField *changed) {
        if (changed == m_field)
            ReadField();
    });
    connect(control, &QComboBox::currentIndexChanged, this, [this] {
        if (m_reading)
            return;
        if (!ErrorBoundary::Run([this] { WriteControl(); }))
            ReadField();
    });
    ReadField();
}

void ComboBoxLink::ReadField()
{
    if (!m_control)
        return;
    const QScopedValueRollback<bool> quiet(m_reading, true);
    ErrorBoundary::Run([this] {
        const DbDataSet *dataSet = m_field->DataSet();
        const bool hasValue = dataSet->Active() && dataSet->CurrentRow() >= 0;
        // Exact match, letter case included: the field's text is the item's text.
        int index = -1;
        if (hasValue) {
            const QString text = m_field->DisplayText();
            for (int i = 0; i < m_control->count() && index < 0; ++i)
                if (m_control->itemText(i) == text)
                    index = i;
        }
        m_control->setCurrentIndex(index);
    });
}

void ComboBoxLink::WriteControl()
{
    if (!m_control || m_control->currentIndex() < 0)
        return;
    DbDataSet *dataSet = m_field->DataSet();
    if (!dataSet->Active() || dataSet->IsEmpty())
        return;
    // The switch to edit state must not put the old value back into the box mid-choice.
    const QScopedValueRollback<bool> quiet(m_reading, true);
    const QString text = m_control->currentText();
    if (dataSet->State() == DbDataSetState::Browse)
        dataSet->Edit();
    if (m_field->DisplayText() != text)
        m_field->SetText(text);
}
