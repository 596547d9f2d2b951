#include "DisabledIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleOption>

namespace
{

// A colour's lightness from 0 to 255, weighted as the eye weighs the three primaries.
int Lightness(QRgb c)
{
    return (2126 * qRed(c) + 7152 * qGreen(c) + 722 * qBlue(c)) / 10000;
}

// The lightest parts of disabled pictures.
constexpr int LightGrey = 210;

// The disabled form of a picture (see the header).
QImage Disabled(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The picture's own range of lightness, over the pixels that are more seen than not: its
    // darkest part becomes the ink, so every picture stands out as well as the next.
    int darkest = 255, lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) >= 128) {
                darkest = qMin(darkest, Lightness(line[x]));
                lightest = qMax(lightest, Lightness(line[x]));
            }
    }
    const int ink = DisabledIconStyle::Ink().red(), light = LightGrey;
    const int range = qMax(1, lightest - darkest);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int along = qBound(0, Lightness(line[x]) - darkest, range);
            const int grey = ink + (light - ink) * along / range;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return image;
}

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
    QPixmap disabled = QPixmap::fromImage(Disabled(pixmap.toImage()));
    disabled.setDevicePixelRatio(pixmap.devicePixelRatio());
    return disabled;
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
