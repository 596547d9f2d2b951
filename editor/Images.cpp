// The editor's pictures. Theme icons come first where the freedesktop naming has a fitting name;
// everything else, and every picture on a machine without an icon theme, is drawn here with
// QPainter on a 24 x 24 grid, so the icons stay sharp at every size the windows ask for.
#include "Images.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <functional>
#include <vector>

namespace
{

bool g_useTheme = true;

using Drawing = std::function<void(QPainter &)>;

// One layer of a picture: a theme icon or a drawing, placed in a box of the 24 x 24 grid.
struct Layer {
    QIcon icon;
    Drawing draw;
    QRectF box{0, 0, 24, 24};
};

// An icon painted from its layers at whatever size is asked for. Disabled pictures are drawn
// grey and faded, as the desktop draws disabled theme icons.
class PaintedIconEngine : public QIconEngine
{
public:
    explicit PaintedIconEngine(std::vector<Layer> layers) : m_layers(std::move(layers)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled) {
            paintLayers(painter, QRectF(rect), mode, state);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter imagePainter(&image);
            paintLayers(&imagePainter, QRectF(QPointF(0, 0), QSizeF(rect.size())), QIcon::Normal, state);
        }
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 45 / 100);
            }
        }
        painter->drawImage(QRectF(rect), image);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

    QIconEngine *clone() const override { return new PaintedIconEngine(m_layers); }
    QString key() const override { return QStringLiteral("morvel-painted"); }

private:
    void paintLayers(QPainter *painter, const QRectF &rect, QIcon::Mode mode, QIcon::State state)
    {
        const qreal unit = qMin(rect.width(), rect.height()) / 24.0;
        const QPointF origin = rect.center() - QPointF(12 * unit, 12 * unit);
        for (const Layer &layer : m_layers) {
            const QRectF box(origin + layer.box.topLeft() * unit, layer.box.size() * unit);
            painter->save();
            if (!layer.icon.isNull()) {
                layer.icon.paint(painter, box.toAlignedRect(), Qt::AlignCenter, mode, state);
            } else if (layer.draw) {
                painter->setRenderHint(QPainter::Antialiasing);
                painter->translate(box.topLeft());
                painter->scale(box.width() / 24.0, box.height() / 24.0);
                layer.draw(*painter);
            }
            painter->restore();
        }
    }

    std::vector<Layer> m_layers;
};

// ---- Colours -------------------------------------------------------------------------------

const QColor kOutline(0x3b, 0x4a, 0x5e);
const QColor kPaper(0xfb, 0xfc, 0xfd);
const QColor kPaperLine(0x9a, 0xa7, 0xb8);
const QColor kBlue(0x3d, 0x7a, 0xc7);
const QColor kBlueDark(0x26, 0x55, 0x96);
const QColor kGreen(0x3b, 0xa5, 0x5c);
const QColor kRed(0xd9, 0x48, 0x3b);
const QColor kFolder(0xe8, 0xb5, 0x4a);
const QColor kFolderDark(0xb9, 0x85, 0x22);
const QColor kPencil(0xf0, 0xa8, 0x30);

QPen outlinePen(const QColor &colour, qreal width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// ---- Drawings on the 24 x 24 grid ---------------------------------------------------------

void drawFolder(QPainter &p)
{
    QPainterPath back;
    back.moveTo(2.5, 5.5);
    back.lineTo(9, 5.5);
    back.lineTo(11, 7.5);
    back.lineTo(21.5, 7.5);
    back.lineTo(21.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.setPen(outlinePen(kFolderDark));
    p.setBrush(kFolder.darker(112));
    p.drawPath(back);
    p.setBrush(kFolder);
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 10), 1, 1);
}

void drawOpenFolder(QPainter &p)
{
    QPainterPath back;
    back.moveTo(2.5, 5.5);
    back.lineTo(9, 5.5);
    back.lineTo(11, 7.5);
    back.lineTo(19.5, 7.5);
    back.lineTo(19.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.setPen(outlinePen(kFolderDark));
    p.setBrush(kFolder.darker(112));
    p.drawPath(back);
    p.setBrush(kPaper);
    p.setPen(outlinePen(kPaperLine));
    p.drawRect(QRectF(5.5, 9.5, 12, 8));
    QPainterPath front;
    front.moveTo(5.5, 11.5);
    front.lineTo(22.5, 11.5);
    front.lineTo(19.5, 19.5);
    front.lineTo(2.5, 19.5);
    front.closeSubpath();
    p.setPen(outlinePen(kFolderDark));
    p.setBrush(kFolder);
    p.drawPath(front);
}

void drawPerson(QPainter &p, QPointF head, qreal scale, const QColor &colour)
{
    p.setPen(outlinePen(colour.darker(140), 0.8));
    p.setBrush(colour);
    QPainterPath body;
    const qreal w = 6.5 * scale;
    const qreal top = head.y() + 4.2 * scale;
    body.moveTo(head.x() - w, top + 7 * scale);
    body.cubicTo(head.x() - w, top, head.x() + w, top, head.x() + w, top + 7 * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(head, 3.2 * scale, 3.2 * scale);
}

void drawPeople(QPainter &p)
{
    drawPerson(p, QPointF(15.5, 6.5), 0.85, QColor(0x8f, 0xa8, 0xc8));
    drawPerson(p, QPointF(9.5, 8.5), 1.0, kBlue);
}

void drawBook(QPainter &p)
{
    // Pages seen from the side, then the cover with its spine and a bookmark.
    p.setPen(outlinePen(kPaperLine));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6.5, 4.5, 13, 16), 1, 1);
    p.setPen(outlinePen(kBlueDark));
    p.setBrush(QColor(0x4f, 0x8f, 0x5a));
    p.drawRoundedRect(QRectF(4.5, 2.5, 13, 16), 1.2, 1.2);
    p.setPen(outlinePen(QColor(0x2f, 0x63, 0x3a), 1.2));
    p.drawLine(QPointF(7, 3), QPointF(7, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    QPainterPath mark;
    mark.moveTo(13, 18.5);
    mark.lineTo(16, 18.5);
    mark.lineTo(16, 22.5);
    mark.lineTo(14.5, 21);
    mark.lineTo(13, 22.5);
    mark.closeSubpath();
    p.drawPath(mark);
    p.setPen(outlinePen(QColor(0xdd, 0xee, 0xdd), 1.0));
    p.drawLine(QPointF(9.5, 7.5), QPointF(15, 7.5));
    p.drawLine(QPointF(9.5, 10), QPointF(13.5, 10));
}

void drawPage(QPainter &p, bool lines = true)
{
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(4.5, 21.5);
    page.closeSubpath();
    p.setPen(outlinePen(kPaperLine));
    p.setBrush(kPaper);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(14.5, 2.5);
    fold.lineTo(14.5, 7.5);
    fold.lineTo(19.5, 7.5);
    p.setBrush(QColor(0xe3, 0xe8, 0xee));
    p.drawPath(fold);
    if (lines) {
        p.setPen(outlinePen(QColor(0xb8, 0xc3, 0xd0), 1.0));
        for (qreal y = 10.5; y < 20; y += 2.5)
            p.drawLine(QPointF(7, y), QPointF(17, y));
    }
}

void drawNewFile(QPainter &p)
{
    drawPage(p);
    // A small star: something fresh.
    QPainterPath star;
    const QPointF c(17.5, 5.5);
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? 5.0 : 2.2;
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF pt = c + QPointF(r * qCos(a), r * qSin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(outlinePen(QColor(0xc2, 0x8a, 0x10), 0.8));
    p.setBrush(QColor(0xfc, 0xd3, 0x4d));
    p.drawPath(star);
}

void drawSave(QPainter &p)
{
    QPainterPath disk;
    disk.moveTo(3.5, 3.5);
    disk.lineTo(17.5, 3.5);
    disk.lineTo(20.5, 6.5);
    disk.lineTo(20.5, 20.5);
    disk.lineTo(3.5, 20.5);
    disk.closeSubpath();
    p.setPen(outlinePen(kBlueDark));
    p.setBrush(kBlue);
    p.drawPath(disk);
    p.setBrush(QColor(0xd5, 0xde, 0xea));
    p.drawRect(QRectF(7.5, 3.5, 9, 6));
    p.setBrush(kBlueDark);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(13, 4.5, 2, 4));
    p.setBrush(kPaper);
    p.setPen(outlinePen(kBlueDark));
    p.drawRoundedRect(QRectF(6.5, 12.5, 11, 8), 0.8, 0.8);
    p.setPen(outlinePen(QColor(0xb8, 0xc3, 0xd0), 1.0));
    p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
    p.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
}

void drawRoundBadge(QPainter &p, const QColor &fill)
{
    p.setPen(outlinePen(fill.darker(135)));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
}

void drawHelp(QPainter &p)
{
    drawRoundBadge(p, kBlue);
    QPen pen = outlinePen(Qt::white, 2.6);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(8.8, 9.5);
    hook.cubicTo(8.8, 5.8, 15.2, 5.8, 15.2, 9.3);
    hook.cubicTo(15.2, 11.8, 12, 11.8, 12, 14.2);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 17.6), 1.6, 1.6);
}

void drawInfo(QPainter &p)
{
    drawRoundBadge(p, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 7.6), 1.7, 1.7);
    p.drawRoundedRect(QRectF(10.5, 10.5, 3, 8), 1, 1);
}

void drawTick(QPainter &p, const QColor &colour, qreal width)
{
    p.setPen(outlinePen(colour, width));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(6.5, 12.5);
    tick.lineTo(10.5, 16.5);
    tick.lineTo(17.5, 7.5);
    p.drawPath(tick);
}

void drawSelectionMode(QPainter &p)
{
    p.setPen(outlinePen(kOutline, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 3, 3);
    drawTick(p, kGreen, 2.8);
}

void drawCheckbox(QPainter &p)
{
    p.setPen(outlinePen(kGreen.darker(130), 1.2));
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 4, 4);
    drawTick(p, Qt::white, 3.0);
}

void drawRadio(QPainter &p)
{
    p.setPen(outlinePen(kBlueDark, 1.4));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(12, 12), 5, 5);
}

void drawRecent(QPainter &p)
{
    p.setPen(outlinePen(kOutline, 1.4));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(outlinePen(kOutline, 1.8));
    p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
    p.setPen(outlinePen(kBlue, 1.8));
    p.drawLine(QPointF(12, 12), QPointF(16, 14.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(12, 12), 1.2, 1.2);
}

void drawPdf(QPainter &p)
{
    drawPage(p, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(2, 12, 16, 7.5), 1.2, 1.2);
    QFont font;
    font.setBold(true);
    font.setPixelSize(6);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 12, 16, 7.5), Qt::AlignCenter, QStringLiteral("PDF"));
    p.setPen(outlinePen(QColor(0xb8, 0xc3, 0xd0), 1.0));
    p.drawLine(QPointF(7, 6), QPointF(12, 6));
    p.drawLine(QPointF(7, 8.5), QPointF(16, 8.5));
}

// A gear wheel around c with a hole in its middle.
QPainterPath gearPath(QPointF c, int teeth, qreal outer, qreal root, qreal hole)
{
    QPainterPath gear;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, root.
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? outer : root;
        const qreal a = qDegreesToRadians((i - 0.5) * 360.0 / (teeth * 4));
        const QPointF pt = c + QPointF(r * qCos(a), r * qSin(a));
        i == 0 ? gear.moveTo(pt) : gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath middle;
    middle.addEllipse(c, hole, hole);
    return gear.subtracted(middle);
}

void drawGear(QPainter &p, const QColor &colour)
{
    p.setPen(outlinePen(colour.darker(140), 1.0));
    p.setBrush(colour);
    p.drawPath(gearPath(QPointF(12, 12), 8, 10.0, 7.6, 3.2));
}

void drawPreferences(QPainter &p)
{
    drawGear(p, QColor(0x6b, 0x7c, 0x93));
}

void drawReport(QPainter &p)
{
    drawPage(p, false);
    p.setPen(Qt::NoPen);
    const QColor bars[] = {kBlue, kGreen, kPencil};
    const qreal heights[] = {5, 9, 7};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        p.drawRect(QRectF(7 + i * 3.5, 19 - heights[i], 2.6, heights[i]));
    }
}

void drawLifebuoy(QPainter &p)
{
    const QRectF outer(2.5, 2.5, 19, 19);
    QPainterPath ring;
    ring.addEllipse(outer);
    QPainterPath inner;
    inner.addEllipse(QPointF(12, 12), 4.5, 4.5);
    ring = ring.subtracted(inner);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(ring);
    p.setBrush(kRed);
    for (int i = 0; i < 4; ++i) {
        QPainterPath slice;
        slice.moveTo(12, 12);
        slice.arcTo(outer, 20 + i * 90, 50);
        slice.closeSubpath();
        p.drawPath(slice.intersected(ring));
    }
    p.setPen(outlinePen(QColor(0x9a, 0x2a, 0x20), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(outer);
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
}

// The program's logo, drawn on a 128 grid: an open book on a blue tile, with the gear of the
// configurator above its spine.
void drawLogo(QPainter &p)
{
    p.scale(24.0 / 128.0, 24.0 / 128.0);
    QLinearGradient tile(QPointF(8, 8), QPointF(120, 120));
    tile.setColorAt(0, QColor(0x5a, 0xaa, 0xf5));
    tile.setColorAt(1, QColor(0x1d, 0x57, 0xb3));
    p.setPen(QPen(QColor(0x17, 0x45, 0x8c), 2));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);

    // The gear sits behind the book, half hidden by the pages.
    p.setPen(QPen(QColor(0xb8, 0x6a, 0x08), 2));
    p.setBrush(QColor(0xf6, 0xa6, 0x23));
    p.drawPath(gearPath(QPointF(64, 44), 10, 22.0, 17.0, 7.0));

    // The open book: two curved pages meeting at the spine.
    QPainterPath left;
    left.moveTo(64, 62);
    left.cubicTo(52, 54, 36, 54, 22, 58);
    left.lineTo(22, 98);
    left.cubicTo(36, 94, 52, 94, 64, 102);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(64, 62);
    right.cubicTo(76, 54, 92, 54, 106, 58);
    right.lineTo(106, 98);
    right.cubicTo(92, 94, 76, 94, 64, 102);
    right.closeSubpath();
    p.setPen(QPen(QColor(0x16, 0x3f, 0x80), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xfb, 0xfd, 0xff));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0x9c, 0xbc, 0xe6), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 68 + i * 8;
        p.drawLine(QPointF(30, y), QPointF(56, y + 2));
        p.drawLine(QPointF(72, y + 2), QPointF(98, y));
    }
}

// Badges sit in the lower right quarter of an entity picture.
void drawAddBadge(QPainter &p)
{
    drawRoundBadge(p, kGreen);
    p.setPen(outlinePen(Qt::white, 4));
    p.drawLine(QPointF(12, 7), QPointF(12, 17));
    p.drawLine(QPointF(7, 12), QPointF(17, 12));
}

void drawDelBadge(QPainter &p)
{
    drawRoundBadge(p, kRed);
    p.setPen(outlinePen(Qt::white, 4));
    p.drawLine(QPointF(7, 12), QPointF(17, 12));
}

void drawEditBadge(QPainter &p)
{
    p.translate(12, 12);
    p.rotate(45);
    p.translate(-12, -12);
    p.setPen(outlinePen(QColor(0x8a, 0x5a, 0x10), 1.4));
    p.setBrush(kPencil);
    p.drawRect(QRectF(8, 1, 8, 16));
    p.setBrush(QColor(0xf2, 0x9e, 0x9e));
    p.drawRect(QRectF(8, -3, 8, 4));
    QPainterPath tip;
    tip.moveTo(8, 17);
    tip.lineTo(16, 17);
    tip.lineTo(12, 23);
    tip.closeSubpath();
    p.setBrush(QColor(0xf3, 0xdd, 0xb5));
    p.drawPath(tip);
}

void drawLinkBadge(QPainter &p)
{
    drawRoundBadge(p, kPaper);
    drawPerson(p, QPointF(12, 8.5), 0.95, kBlue);
}

// ---- Catalogue -----------------------------------------------------------------------------

const QRectF kBadgeBox(11, 11, 13, 13);
const QRectF kLinkBox(0, 11, 12, 12);

// A picture for a theme name, or our drawing when the theme has none (or when the theme is off).
QIcon themedOr(const QString &themeName, const Drawing &drawing)
{
    if (g_useTheme && !themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
        const QIcon themed = QIcon::fromTheme(themeName);
        // A theme may list a name only as a vector file that this Qt cannot read.
        if (!themed.pixmap(QSize(16, 16)).isNull())
            return themed;
    }
    return QIcon(new PaintedIconEngine({Layer{{}, drawing, {0, 0, 24, 24}}}));
}

// An entity picture with a badge (add, delete, edit) and optionally the group-link mark.
QIcon withBadges(const QString &themeName, const Drawing &base, const Drawing &badge, bool link = false)
{
    std::vector<Layer> layers;
    layers.push_back(Layer{themedOr(themeName, base), {}, {0, 0, 24, 24}});
    if (link)
        layers.push_back(Layer{{}, drawLinkBadge, kLinkBox});
    if (badge)
        layers.push_back(Layer{{}, badge, kBadgeBox});
    return QIcon(new PaintedIconEngine(std::move(layers)));
}

struct Entry {
    const char *themeName;
    Drawing base;
    Drawing badge;
    bool link;
};

const std::vector<Entry> &actionEntries()
{
    static const std::vector<Entry> entries = {
        {"folder", drawFolder, {}, false},
        {"folder", drawFolder, drawAddBadge, false},
        {"folder", drawFolder, drawDelBadge, false},
        {"folder", drawFolder, drawEditBadge, false},
        {"system-users", drawPeople, {}, false},
        {"system-users", drawPeople, drawAddBadge, false},
        {"system-users", drawPeople, drawDelBadge, false},
        {"system-users", drawPeople, drawEditBadge, false},
        {"accessories-dictionary", drawBook, {}, false},
        {"accessories-dictionary", drawBook, drawAddBadge, false},
        {"accessories-dictionary", drawBook, drawDelBadge, false},
        {"accessories-dictionary", drawBook, drawEditBadge, false},
        {"accessories-dictionary", drawBook, {}, true},
        {"accessories-dictionary", drawBook, drawAddBadge, true},
        {"accessories-dictionary", drawBook, drawDelBadge, true},
        {"document-open", drawOpenFolder, {}, false},
        {"document-new", drawNewFile, {}, false},
        {"document-save", drawSave, {}, false},
        {"help-browser", drawHelp, {}, false},
        {"help-about", drawInfo, {}, false},
        {"", drawSelectionMode, {}, false},
        {"document-open-recent", drawRecent, {}, false},
        {"application-pdf", drawPdf, {}, false},
    };
    return entries;
}

// The picture of a list entry, with its badges when it has any; an index out of range gives a
// null icon.
QIcon imageOf(const std::vector<Entry> &entries, int index)
{
    if (index < 0 || index >= int(entries.size()))
        return {};
    const Entry &e = entries[size_t(index)];
    const QString name = QString::fromLatin1(e.themeName);
    if (!e.badge && !e.link)
        return themedOr(name, e.base);
    return withBadges(name, e.base, e.badge, e.link);
}

} // namespace

QIcon Images::actionImage(int index)
{
    return imageOf(actionEntries(), index);
}

QIcon Images::sideImage(int index)
{
    static const std::vector<Entry> entries = {
        {"preferences-system", drawPreferences, {}, false},
        {"accessories-dictionary", drawBook, {}, false},
        {"system-users", drawPeople, {}, false},
        {"x-office-spreadsheet", drawReport, {}, false},
    };
    return imageOf(entries, index);
}

QIcon Images::smallImage(int index)
{
    // The state pictures are always ours: they must read as "enabled" at 16 pixels in any theme.
    static const std::vector<Entry> entries = {
        {"", drawCheckbox, {}, false},
        {"", drawRadio, {}, false},
    };
    return imageOf(entries, index);
}

QIcon Images::checkImage()
{
    return smallImage(smallCheckbox);
}

QIcon Images::logoImage()
{
    return QIcon(new PaintedIconEngine({Layer{{}, drawLogo, {0, 0, 24, 24}}}));
}

QIcon Images::welcomeImage(int index)
{
    static const std::vector<Entry> entries = {
        {"preferences-system", drawPreferences, {}, false},
        {"document-open", drawOpenFolder, {}, false},
        {"help-faq", drawLifebuoy, {}, false},
        {"help-browser", drawHelp, {}, false},
    };
    return imageOf(entries, index);
}

void Images::setUseTheme(bool use)
{
    g_useTheme = use;
}

bool Images::useTheme()
{
    return g_useTheme;
}
