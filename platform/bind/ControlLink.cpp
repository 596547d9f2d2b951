#include "ControlLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ErrorBoundary.h>

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace
{

QHash<QWidget *, ControlLink *> &registry()
{
    static QHash<QWidget *, ControlLink *> links;
    return links;
}

// Puts the dataset where a field can take a value; answers false while it is closed.
bool prepareForWrite(DbDataSet *dataSet)
{
    if (!dataSet->Active())
        return false;
    if (dataSet->State() == DbDataSetState::Browse) {
        if (dataSet->IsEmpty())
            return false;
        dataSet->Edit();
    }
    return true;
}

} // namespace

ControlLink::ControlLink(DbField *field, QCheckBox *control, bool track, QObject *parent)
    : QObject(parent), m_field(field), m_control(control), m_checkBox(control), m_track(track)
{
    registry().insert(control, this);
    // A check box commits each click; without Track the field still follows at the next commit.
    connect(control, &QCheckBox::toggled, this, [this] {
        if (m_track)
            onControlEdited();
    });
    connectDataSet();
    ReadField();
}

ControlLink::ControlLink(DbField *field, QLineEdit *control, bool track, QObject *parent)
    : QObject(parent), m_field(field), m_control(control), m_lineEdit(control), m_track(track)
{
    registry().insert(control, this);
    connect(control, &QLineEdit::textEdited, this, [this] {
        if (m_track)
            onControlEdited();
    });
    connect(control, &QLineEdit::editingFinished, this, [this] {
        if (!m_track)
            onControlEdited();
    });
    connectDataSet();
    ReadField();
}

ControlLink::~ControlLink()
{
    for (auto it = registry().begin(); it != registry().end();) {
        if (it.value() == this)
            it = registry().erase(it);
        else
            ++it;
    }
}

void ControlLink::connectDataSet()
{
    DbDataSet *dataSet = m_field->DataSet();
    connect(dataSet, &DbDataSet::rowsReset, this, &ControlLink::ReadField);
    connect(dataSet, &DbDataSet::currentRowChanged, this, &ControlLink::ReadField);
    connect(dataSet, &DbDataSet::rowUpdated, this, &ControlLink::ReadField);
    connect(dataSet, &DbDataSet::stateChanged, this, &ControlLink::ReadField);
    connect(dataSet, &DbDataSet::fieldValueChanged, this, [this](DbField *changed) {
        if (changed == m_field)
            ReadField();
    });
}

void ControlLink::ReadField()
{
    if (!m_control || m_reading)
        return;
    const QScopedValueRollback<bool> quiet(m_reading, true);
    const bool hasValue = m_field->DataSet()->Active() && m_field->DataSet()->CurrentRow() >= 0;
    ErrorBoundary::Run([&] {
        if (m_checkBox)
            m_checkBox->setChecked(hasValue && m_field->AsBoolean());
        else if (m_lineEdit) {
            const QString text = hasValue ? m_field->Text() : QString();
            if (m_lineEdit->text() != text)
                m_lineEdit->setText(text);
        }
    });
}

void ControlLink::WriteControl()
{
    if (!m_control || m_reading)
        return;
    // Neither the switch to edit state nor the field's change notice may write the old value back
    // into the control mid-edit.
    const QScopedValueRollback<bool> quiet(m_reading, true);
    if (!prepareForWrite(m_field->DataSet()))
        return;
    if (m_checkBox) {
        if (m_field->IsNull() || m_field->AsBoolean() != m_checkBox->isChecked())
            m_field->SetAsBoolean(m_checkBox->isChecked());
    } else if (m_lineEdit) {
        if (m_field->Text() != m_lineEdit->text())
            m_field->SetText(m_lineEdit->text());
    }
}

void ControlLink::onControlEdited()
{
    if (m_reading)
        return;
    if (!ErrorBoundary::Run([this] { WriteControl(); }))
        ReadField();
}

void ControlLink::ControlChanged(QWidget *control)
{
    if (ControlLink *link = registry().value(control))
        link->WriteControl();
}
