#include "ComboBoxLink.h"

#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ErrorBoundary.h>

#include <QScopedValueRollback>

ComboBoxLink::ComboBoxLink(DbField *field, QComboBox *control, QObject *parent)
    : FieldLink(field, parent), m_control(control)
{
    connect(control, &QComboBox::currentIndexChanged, this, [this] {
        if (m_quiet)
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
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    // Exact match, letter case included: the field's text is the item's text. No match, or a value
    // that gives no text, selects nothing.
    int index = -1;
    ShowValue([this, &index] {
        if (!HasValue())
            return;
        const QString text = m_field->DisplayText();
        for (int i = 0; i < m_control->count() && index < 0; ++i)
            if (m_control->itemText(i) == text)
                index = i;
    });
    m_control->setCurrentIndex(index);
}

void ComboBoxLink::WriteControl()
{
    if (!m_control || m_control->currentIndex() < 0)
        return;
    // The switch to edit state must not put the old value back into the box mid-choice.
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    const QString text = m_control->currentText();
    if (PrepareForWrite() && (!m_unreadable.isEmpty() || m_field->DisplayText() != text)) {
        m_field->SetText(text);
        m_unreadable.clear();
    }
}
