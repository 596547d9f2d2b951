#include "ControlLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ErrorBoundary.h>

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <list>

namespace
{

QHash<QWidget *, ControlLink *> &registry()
{
    static QHash<QWidget *, ControlLink *> links;
    return links;
}

} // namespace

ControlLink::ControlLink(DbField *field, QCheckBox *control, Write write, QObject *parent)
    : FieldLink(field, parent), m_control(control), m_checkBox(control), m_write(write)
{
    registry().insert(control, this);
    // A click commits at once, so a check box writes on every change, whatever its write mode.
    connect(control, &QCheckBox::toggled, this, [this] { onControlEdited(true); });
    ReadField();
}

ControlLink::ControlLink(DbField *field, QLineEdit *control, Write write, QObject *parent)
    : FieldLink(field, parent), m_control(control), m_lineEdit(control), m_write(write)
{
    registry().insert(control, this);
    connect(control, &QLineEdit::textEdited, this, [this] { onControlEdited(false); });
    connect(control, &QLineEdit::editingFinished, this, [this] { onControlEdited(true); });
    ReadField();
}

ControlLink::~ControlLink()
{
    registry().remove(registry().key(this));
}

void ControlLink::ReadField()
{
    if (!m_control || m_quiet)
        return;
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    const bool hasValue = HasValue();
    // A value the control cannot show leaves it unticked or empty.
    if (m_checkBox) {
        bool checked = false;
        ShowValue([&] { checked = hasValue && m_field->AsBoolean(); });
        m_checkBox->setChecked(checked);
    } else if (m_lineEdit) {
        QString text;
        ShowValue([&] {
            if (hasValue)
                text = m_field->Text();
        });
        if (m_lineEdit->text() != text)
            m_lineEdit->setText(text);
    }
}

void ControlLink::WriteControl()
{
    if (!m_control || m_quiet)
        return;
    // Neither the switch to edit state nor the field's change notice may write the old value back
    // into the control mid-edit.
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    Store();
}

void ControlLink::Store()
{
    if (!PrepareForWrite())
        return;
    if (m_checkBox) {
        // A stored value that is no Boolean is replaced by the user's choice, whichever it is.
        if (m_field->IsNull() || !m_unreadable.isEmpty() || m_field->AsBoolean() != m_checkBox->isChecked())
            m_field->SetAsBoolean(m_checkBox->isChecked());
    } else if (m_lineEdit) {
        if (m_field->Text() != m_lineEdit->text())
            m_field->SetText(m_lineEdit->text());
    }
    // The field now holds what the control shows.
    m_unreadable.clear();
}

void ControlLink::onControlEdited(bool committed)
{
    if (m_quiet || (!committed && m_write != Write::OnEachChange))
        return;
    if (!ErrorBoundary::Run([this] { WriteControl(); }))
        ReadField();
}

bool ControlLink::HasPendingText() const
{
    return m_lineEdit && m_write == Write::OnCommit && HasValue() && m_lineEdit->text() != m_field->Text();
}

void ControlLink::ControlChanged(QWidget *control)
{
    if (ControlLink *link = registry().value(control))
        link->WriteControl();
}

void ControlLink::CommitPendingEdits(const QWidget *scope)
{
    QList<ControlLink *> pending;
    for (ControlLink *link : std::as_const(registry()))
        if (!link->m_quiet && link->m_control && scope && scope->isAncestorOf(link->m_control) &&
            link->HasPendingText())
            pending << link;
    // The first write may put a dataset into edit state, after which every control bound to it is
    // shown its field again; the texts still to be written must not be overwritten by that.
    std::list<QScopedValueRollback<bool>> quiet;
    for (ControlLink *link : std::as_const(pending))
        quiet.emplace_back(link->m_quiet, true);
    for (ControlLink *link : std::as_const(pending))
        link->Store();
}
