// The editor's pictures. Each list maps an index to a freedesktop theme name and the file of our
// own picture; the theme's icon wins where the desktop has one, our file serves everywhere else.
// A picture without a theme name is always ours: either no theme name fits (a record kind with
// an add, delete or edit badge, which must stay apart from its siblings) or it must look the same
// in every theme (the record lists' state pictures, the logo).
#include "Images.h"

#include <QIconEngine>
#include <QPainter>
#include <QString>

// Outside any namespace, as the resource initializer wants.
static void initIconResources()
{
    Q_INIT_RESOURCE(Icons);
}

namespace
{

struct Picture {
    const char *themeName; // empty: always our own picture
    const char *file;      // in the resources' icons folder, without ".svg"
};

const Picture kActionPictures[] = {
    {"folder", "division"},
    {"", "division-add"},
    {"", "division-delete"},
    {"", "division-edit"},
    {"system-users", "group"},
    {"", "group-add"},
    {"", "group-delete"},
    {"", "group-edit"},
    {"accessories-dictionary", "course"},
    {"", "course-add"},
    {"", "course-delete"},
    {"", "course-edit"},
    {"", "group-course"},
    {"", "group-course-add"},
    {"", "group-course-delete"},
    {"document-open", "file-open"},
    {"document-new", "file-new"},
    {"document-save", "file-save"},
    {"help-browser", "help"},
    {"help-about", "info"},
    {"", "selection-mode"},
    {"document-open-recent", "recent"},
    {"application-pdf", "pdf"},
};

const Picture kSidePictures[] = {
    {"preferences-system", "preferences"},
    {"accessories-dictionary", "course"},
    {"system-users", "group"},
    {"x-office-spreadsheet", "report"},
};

// The state pictures must read as "enabled" at 16 pixels in any theme.
const Picture kSmallPictures[] = {
    {"", "checkbox"},
    {"", "radio"},
};

const Picture kWelcomePictures[] = {
    {"preferences-system", "preferences"},
    {"document-open", "file-open"},
    {"help-faq", "support"},
    {"help-browser", "help"},
};

QIcon ownPicture(const char *file)
{
    static const bool loaded = (initIconResources(), true);
    Q_UNUSED(loaded);
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file)));
}

// A picture that looks for its source only when it is first drawn or measured. The window sets
// pictures on every action, menu item and list at start, while the welcome page shows only three
// of them; reading and checking an SVG file, or asking the icon theme, for the others would only
// delay the first showing.
class PictureEngine : public QIconEngine
{
public:
    explicit PictureEngine(const Picture &picture) : m_picture(picture) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        source().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return source().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return source().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Our own pictures are drawn on square canvases and scale to any size, so a menu or a
        // button measuring one need not read its file.
        if (!themed())
            return size;
        return source().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return source().availableSizes(mode, state);
    }
    QString iconName() override { return source().name(); }
    // Every entry names a picture of ours, which always exists.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("PictureEngine"); }
    QIconEngine *clone() const override { return new PictureEngine(*this); }

private:
    // Whether the desktop's icon theme has the picture; asked once.
    bool themed()
    {
        if (!m_themeAsked) {
            m_themeAsked = true;
            if (*m_picture.themeName != '\0') {
                // As QIcon::fromTheme(name, fallback) decides, without making the fallback first.
                const QIcon icon = QIcon::fromTheme(QLatin1String(m_picture.themeName));
                m_themed = !icon.isNull() && !icon.availableSizes().isEmpty();
                if (m_themed)
                    m_source = icon;
            }
        }
        return m_themed;
    }
    const QIcon &source()
    {
        if (!themed() && m_source.isNull())
            m_source = ownPicture(m_picture.file);
        return m_source;
    }

    Picture m_picture;
    bool m_themeAsked = false;
    bool m_themed = false;
    QIcon m_source;
};

// The picture of a list entry; an index out of range gives a null icon.
template <size_t N> QIcon pictureOf(const Picture (&pictures)[N], int index)
{
    if (index < 0 || index >= int(N))
        return {};
    return QIcon(new PictureEngine(pictures[index]));
}

} // namespace

QIcon Images::actionImage(int index)
{
    return pictureOf(kActionPictures, index);
}

QIcon Images::sideImage(int index)
{
    return pictureOf(kSidePictures, index);
}

QIcon Images::smallImage(int index)
{
    return pictureOf(kSmallPictures, index);
}

QIcon Images::welcomeImage(int index)
{
    return pictureOf(kWelcomePictures, index);
}

QIcon Images::checkImage()
{
    return smallImage(smallCheckbox);
}

QIcon Images::logoImage()
{
    return ownPicture("logo");
}
