/*
 * A clickable frame. Hovering turns on a drop shadow. A left click released inside it, or Return,
 * Enter or Space, emits clicked. A focus frame is drawn over it once the keyboard has moved the
 * focus.
 */
#include "WelcomePanel.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

WelcomePanel::WelcomePanel(QWidget *parent) : QFrame(parent), m_shadow(new QGraphicsDropShadowEffect(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Distance 3 towards the lower right, soft edge, 60 % black.
    m_shadow->setOffset(2.1, 2.1);
    m_shadow->setBlurRadius(9);
    m_shadow->setColor(QColor(0, 0, 0, 153));
    // The shadow starts off; only enterEvent turns it on and leaveEvent off.
    m_shadow->setEnabled(false);
    setGraphicsEffect(m_shadow);
}

bool WelcomePanel::ShadowShown() const
{
    return m_shadow->isEnabled();
}

void WelcomePanel::enterEvent(QEnterEvent *event)
{
    m_shadow->setEnabled(true);
    QFrame::enterEvent(event);
}

void WelcomePanel::leaveEvent(QEvent *event)
{
    m_shadow->setEnabled(false);
    // Leaving the panel cancels a pending press, so a later release makes no click.
    m_pressed = false;
    QFrame::leaveEvent(event);
}

void WelcomePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    // Every button's press is accepted and goes no further to the parent. Only the left button
    // arms a click.
    event->accept();
}

void WelcomePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must be the left button, after a left press, and inside the panel.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void WelcomePanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // A held key clicks once and does not repeat.
        if (!event->isAutoRepeat())
            emit clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void WelcomePanel::focusInEvent(QFocusEvent *event)
{
    // A repaint adds or removes the focus frame drawn in paintEvent.
    update();
    QFrame::focusInEvent(event);
}

void WelcomePanel::focusOutEvent(QFocusEvent *event)
{
    update();
    QFrame::focusOutEvent(event);
}

void WelcomePanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Marked as the other controls are: once the keyboard has moved the focus in this window.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A 2-pixel pen centred on a rectangle inset by 1 stays wholly inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
