#include "CaptionLabel.h"

#include <QLayout>
#include <QPainter>
#include <QStyle>

namespace
{

// Space kept between the text and a button beside it.
constexpr int ChildGap = 6;
// Each step the font shrinks by while it looks for a size that fits.
constexpr qreal ShrinkStep = 0.5;

} // namespace

CaptionLabel::CaptionLabel(QWidget *parent) : QLabel(parent) {}

void CaptionLabel::SetMinimumPointSize(qreal size)
{
    m_minimumPointSize = size;
    update();
}

// As a label does it: the indent lies on the side the text is aligned to; a negative indent means
// half an "x" where the label has a frame.
int CaptionLabel::indentWidth() const
{
    if (indent() >= 0)
        return indent();
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

// The width the visible child widgets take at the right end, with the gap before them.
int CaptionLabel::childRoom() const
{
    const QRect area = contentsRect();
    int left = area.right() + 1;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->isWindow())
            continue;
        const QRect place = child->geometry();
        if (place.center().x() > area.center().x())
            left = qMin(left, place.left() - ChildGap);
    }
    return area.right() + 1 - left;
}

QRect CaptionLabel::TextArea() const
{
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignLeft)
        area.setLeft(area.left() + indentWidth());
    if (align & Qt::AlignRight)
        area.setRight(area.right() - indentWidth());
    area.setRight(area.right() - childRoom());
    return area;
}

QFont CaptionLabel::ShownFont() const
{
    QFont shown = font();
    if (m_minimumPointSize <= 0)
        return shown;
    const int width = TextArea().width();
    const QString line = text();
    // The font may be set in points or, by a style sheet, in pixels; it shrinks in the same unit.
    const bool inPoints = shown.pointSizeF() > 0;
    const qreal floor = inPoints ? m_minimumPointSize : m_minimumPointSize * logicalDpiY() / 72.0;
    qreal size = inPoints ? shown.pointSizeF() : shown.pixelSize();
    while (QFontMetrics(shown).horizontalAdvance(line) > width && size - ShrinkStep >= floor) {
        size -= ShrinkStep;
        if (inPoints)
            shown.setPointSizeF(size);
        else
            shown.setPixelSize(qRound(size));
    }
    return shown;
}

QString CaptionLabel::ShownText() const
{
    return QFontMetrics(ShownFont()).elidedText(text(), Qt::ElideRight, qMax(0, TextArea().width()));
}

QSize CaptionLabel::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    if (layout())
        size.rwidth() += layout()->sizeHint().width() + ChildGap;
    return size;
}

// Narrow enough for an ellipsis and the child buttons: the caption gives way before its column does.
QSize CaptionLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    const int least = indentWidth() + 2 * margin() + 2 * frameWidth() +
                      fontMetrics().horizontalAdvance(QStringLiteral("W\u2026"));
    const int children = layout() ? layout()->minimumSize().width() + ChildGap : 0;
    size.setWidth(qMin(size.width(), least) + children);
    return size;
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(ShownFont());
    const QString shown = ShownText();
    style()->drawItemText(&painter, TextArea(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}
