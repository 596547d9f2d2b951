#include "EmbeddedButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>

EmbeddedButton::EmbeddedButton(QLineEdit *edit, QAbstractButton *button)
    : QObject(edit), m_edit(edit), m_button(button)
{
    edit->installEventFilter(this);
    m_edit->setTextMargins(0, 0, m_button->width() + 2, 0);
    place();
}

void EmbeddedButton::Attach(QLineEdit *edit, QAbstractButton *button)
{
    new EmbeddedButton(edit, button);
}

bool EmbeddedButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

void EmbeddedButton::place()
{
    const QRect area = m_edit->rect();
    const int width = m_button->width();
    const int height = qMin(m_button->height(), area.height() - 2);
    m_button->setGeometry(area.right() - width, area.top() + (area.height() - height) / 2, width, height);
    m_button->raise();
}
