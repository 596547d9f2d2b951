#include "DisabledIconStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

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
