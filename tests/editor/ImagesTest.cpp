// The editor's pictures: every index the windows use gives a picture that really paints, at every
// size the lists, menus and tool bar ask for, with or without the desktop's icon theme.
#include "Images.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace
{

// How many pixels of a picture are visibly painted.
int paintedPixels(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    const QImage image =
        icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 32 ? 1 : 0;
    return count;
}

QImage render(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Puts the machine's desktop icon theme in force, as a desktop session would.
void useDesktopTheme()
{
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

struct Catalogue {
    const char *name;
    QIcon (*get)(int);
    int count;
};

const Catalogue kCatalogues[] = {
    {"action", &Images::actionImage, Images::ActionImageCount},
    {"side", &Images::sideImage, Images::SideImageCount},
    {"small", &Images::smallImage, Images::SmallImageCount},
    {"welcome", &Images::welcomeImage, Images::WelcomeImageCount},
};

class ImagesTest : public ::testing::TestWithParam<bool>
{
protected:
    // With the theme on, a real theme of this machine is put in force, so the theme path is
    // exercised too (the offscreen platform names none of its own).
    void SetUp() override
    {
        m_theme = QIcon::themeName();
        m_paths = QIcon::themeSearchPaths();
        Images::setUseTheme(GetParam());
        if (GetParam())
            useDesktopTheme();
    }
    void TearDown() override
    {
        QIcon::setThemeName(m_theme);
        QIcon::setThemeSearchPaths(m_paths);
        Images::setUseTheme(true);
    }

    QString m_theme;
    QStringList m_paths;
};

TEST_P(ImagesTest, EveryPictureIsPaintedAtEverySize)
{
    for (const Catalogue &c : kCatalogues) {
        for (int i = 0; i < c.count; ++i) {
            const QIcon icon = c.get(i);
            ASSERT_FALSE(icon.isNull()) << c.name << " " << i;
            for (int size : {16, 24, 32, 48, 64}) {
                const int painted = paintedPixels(icon, size);
                // At least a tenth of the square carries the picture: no blank or dot-sized icons.
                EXPECT_GT(painted, size * size / 10) << c.name << " " << i << " at " << size;
            }
        }
    }
}

TEST_P(ImagesTest, IndexesOutsideTheListsGiveNoPicture)
{
    for (const Catalogue &c : kCatalogues) {
        EXPECT_TRUE(c.get(-1).isNull()) << c.name;
        EXPECT_TRUE(c.get(c.count).isNull()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Theme, ImagesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithTheme" : "OwnDrawings"; });

TEST(ImagesOwnDrawings, ActionPicturesAreAllDifferent)
{
    // The tool bar shows add, edit and delete of four kinds of record side by side: each of the
    // 23 pictures must differ from every other.
    Images::setUseTheme(false);
    std::vector<QImage> images;
    for (int i = 0; i < Images::ActionImageCount; ++i)
        images.push_back(render(Images::actionImage(i), 24));
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << a << " and " << b;
    Images::setUseTheme(true);
}

TEST(ImagesOwnDrawings, DisabledPicturesAreGreyAndFaded)
{
    Images::setUseTheme(false);
    const QImage normal = render(Images::actionImage(Images::imgGroupAdd), 32);
    const QImage disabled = render(Images::actionImage(Images::imgGroupAdd), 32, QIcon::Disabled);
    int normalAlpha = 0, disabledAlpha = 0, coloured = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            normalAlpha += qAlpha(normal.pixel(x, y));
            const QRgb px = disabled.pixel(x, y);
            disabledAlpha += qAlpha(px);
            if (qAlpha(px) > 0 && (qRed(px) != qGreen(px) || qGreen(px) != qBlue(px)))
                ++coloured;
        }
    }
    EXPECT_GT(normalAlpha, 0);
    EXPECT_LT(disabledAlpha, normalAlpha * 6 / 10);
    EXPECT_EQ(coloured, 0);
    Images::setUseTheme(true);
}

TEST(ImagesOwnDrawings, CheckImageIsTheRecordListsStatePicture)
{
    Images::setUseTheme(false);
    EXPECT_EQ(render(Images::checkImage(), 16), render(Images::smallImage(Images::smallCheckbox), 16));
    EXPECT_NE(render(Images::checkImage(), 16), render(Images::smallImage(Images::smallRadio), 16));
    Images::setUseTheme(true);
}

} // namespace
