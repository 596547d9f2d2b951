/*
 * Keeps a button at the right end of a line edit by filtering the edit's events. The constructor
 * reserves room for the text and places the button, and each later Resize or Show of the edit
 * places it again. The same filter turns F4 or Alt+Down into a click.
 */
#include "EmbeddedButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

EmbeddedButton::EmbeddedButton(QLineEdit *edit, QAbstractButton *button)
    : QObject(edit), m_edit(edit), m_button(button)
{
    edit->installEventFilter(this);
    // The right margin is the button's width plus two pixels, so typed text stops short of the
    // button.
    m_edit->setTextMargins(0, 0, m_button->width() + 2, 0);
    place();
}

void EmbeddedButton::Attach(QLineEdit *edit, QAbstractButton *button)
{
    // The filter object is parented to the edit, so it is deleted with the edit, and no pointer to
    // it is kept.
    new EmbeddedButton(edit, button);
}

namespace
{

// Alt+Down or F4 presses the button, as they open a combo box's list.
bool isButtonKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

} // namespace

bool EmbeddedButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        isButtonKey(*static_cast<QKeyEvent *>(event))) {
        // The edit's own key: no shortcut of the window takes it first.
        event->accept();
        // Both event types are accepted to claim the key, but only the KeyPress clicks, and only
        // when the button is enabled and shown.
        if (event->type() == QEvent::KeyPress && m_button->isEnabled() && m_button->isVisibleTo(m_edit))
            m_button->click();
        return true;
    }
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

void EmbeddedButton::place()
{
    const QRect area = m_edit->rect();
    const int width = m_button->width();
    // The button is at most two pixels shorter than the edit and is centred vertically: a 24-high
    // edit and a 30-high button give 22, placed at top+1.
    const int height = qMin(m_button->height(), area.height() - 2);
    m_button->setGeometry(area.right() - width, area.top() + (area.height() - height) / 2, width, height);
    m_button->raise();
}
