#include "WelcomePanel.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

WelcomePanel::WelcomePanel(QWidget *parent) : QFrame(parent), m_shadow(new QGraphicsDropShadowEffect(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Distance 3 towards the lower right, soft edge, 60 % black.
    m_shadow->setOffset(2.1, 2.1);
    m_shadow->setBlurRadius(9);
    m_shadow->setColor(QColor(0, 0, 0, 153));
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
    m_pressed = false;
    QFrame::leaveEvent(event);
}

void WelcomePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void WelcomePanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
