#include "DisabledIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>

namespace
{

// Hands every mode but Disabled to the picture it wraps; the disabled picture is the style's
// generated one, made from the normal picture.
class StyledDisabledEngine : public QIconEngine
{
public:
    explicit StyledDisabledEngine(const QIcon &icon) : m_icon(icon) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled) {
            m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (mode != QIcon::Disabled)
            return m_icon.pixmap(size, scale, mode, state);
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(
            QIcon::Disabled, m_icon.pixmap(size, scale, QIcon::Normal, state), &option);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    QIconEngine *clone() const override { return new StyledDisabledEngine(m_icon); }
    QString key() const override { return QStringLiteral("StyledDisabledEngine"); }

private:
    QIcon m_icon;
};

} // namespace

DisabledIconStyle::DisabledIconStyle() : QProxyStyle() {}

QColor DisabledIconStyle::Ink()
{
    // Relative luminance about 0.22: 3.8:1 against white and more than 3:1 against #262b33.
    return QColor(128, 128, 128);
}

QPixmap DisabledIconStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                               const QStyleOption *option) const
{
    if (iconMode != QIcon::Disabled || pixmap.isNull())
        return QProxyStyle::generatedIconPixmap(iconMode, pixmap, option);
    // The picture's shape in one grey: its alpha kept, its colours replaced.
    QPixmap silhouette(pixmap.size());
    silhouette.setDevicePixelRatio(pixmap.devicePixelRatio());
    silhouette.fill(Qt::transparent);
    QPainter painter(&silhouette);
    painter.drawPixmap(0, 0, pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(silhouette.rect(), Ink());
    painter.end();
    return silhouette;
}

void DisabledIconStyle::Install()
{
    // Under a style sheet the application's style is the sheet's, which draws with this one beneath.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QApplication::setStyle(new DisabledIconStyle);
}

QIcon DisabledIconStyle::Styled(const QIcon &icon)
{
    return icon.isNull() ? icon : QIcon(new StyledDisabledEngine(icon));
}
