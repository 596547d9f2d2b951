/*
 * Lays out the shown child widgets in centred lines that wrap at the box's width, keeping each
 * child's own size. Arrange places them and runs again when the box resizes or is shown, when
 * children are added or removed, and, through a filter installed on each added child, when a child
 * shows, hides or resizes. The size hints answer one line of all children as preferred and the
 * widest child as the least width.
 */
#include "FlowBox.h"

#include <QChildEvent>
#include <QResizeEvent>

FlowBox::FlowBox(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<QWidget *> FlowBox::shownChildren() const
{
    QList<QWidget *> shown;
    for (QObject *object : children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        // Hidden children and children that are windows of their own take no place in the lines.
        if (widget && !widget->isWindow() && !widget->isHidden())
            shown.append(widget);
    }
    return shown;
}

void FlowBox::Arrange()
{
    const int horizontal = m_childMargins.left() + m_childMargins.right();
    const int vertical = m_childMargins.top() + m_childMargins.bottom();
    const QList<QWidget *> shown = shownChildren();

    int y = m_border;
    for (qsizetype first = 0; first < shown.size();) {
        // Take as many children as fit the width; a line holds at least one.
        int lineWidth = shown[first]->width() + horizontal;
        int lineHeight = shown[first]->height() + vertical;
        qsizetype end = first + 1;
        // For example, with a width of 200, no margins and children 80 wide, two fit (160), and
        // the third would make 240, so it starts the next line.
        while (end < shown.size() && lineWidth + shown[end]->width() + horizontal <= width()) {
            lineWidth += shown[end]->width() + horizontal;
            lineHeight = qMax(lineHeight, shown[end]->height() + vertical);
            ++end;
        }
        // In that example x starts at 20; a single child wider than the box gives a negative x and
        // overhangs both sides equally.
        int x = (width() - lineWidth) / 2;
        for (qsizetype i = first; i < end; ++i) {
            shown[i]->move(x + m_childMargins.left(), y + m_childMargins.top());
            x += shown[i]->width() + horizontal;
        }
        y += lineHeight;
        first = end;
    }
}

QSize FlowBox::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QWidget *child : shownChildren()) {
        width += child->width() + m_childMargins.left() + m_childMargins.right();
        height = qMax(height, child->height() + m_childMargins.top() + m_childMargins.bottom());
    }
    // Every shown child side by side on one line, with the border above and below.
    return {width, height + 2 * m_border};
}

QSize FlowBox::minimumSizeHint() const
{
    // Narrow windows are allowed: the children then wrap, one per line at worst.
    int width = 0;
    for (QWidget *child : shownChildren())
        width = qMax(width, child->width() + m_childMargins.left() + m_childMargins.right());
    return {width, QWidget::minimumSizeHint().height()};
}

void FlowBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
    emit resized();
}

bool FlowBox::event(QEvent *event)
{
    // Children added later (or shown and hidden) change the lines.
    if (event->type() == QEvent::ChildAdded) {
        if (auto *widget = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            widget->installEventFilter(this);
    }
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved ||
        event->type() == QEvent::Show)
        Arrange();
    return QWidget::event(event);
}

bool FlowBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only direct children count, so a filtered widget moved to another parent no longer triggers
    // Arrange.
    if (watched->parent() == this &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
         event->type() == QEvent::Resize))
        Arrange();
    return QWidget::eventFilter(watched, event);
}
