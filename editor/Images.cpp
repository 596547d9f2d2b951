// The editor's pictures. Each list maps an index to a freedesktop theme name and the file of our
// own picture; the theme's icon wins where the desktop has one, our file serves everywhere else.
// A picture without a theme name is always ours: either no theme name fits (a record kind with
// an add, delete or edit badge, which must stay apart from its siblings) or it must look the same
// in every theme (the record lists' state pictures, the logo).
#include "Images.h"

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

// The picture of a list entry; an index out of range gives a null icon.
template <size_t N> QIcon pictureOf(const Picture (&pictures)[N], int index)
{
    if (index < 0 || index >= int(N))
        return {};
    const Picture &picture = pictures[index];
    const QIcon own = ownPicture(picture.file);
    if (*picture.themeName == '\0')
        return own;
    return QIcon::fromTheme(QLatin1String(picture.themeName), own);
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
