// The editor's pictures: every index the windows use gives a picture that really paints, at every
// size the lists, menus and tool bar ask for, with or without the desktop's icon theme.
#include <Images.h>

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace
{

QImage render(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of a picture are visibly painted.
int paintedPixels(const QIcon &icon, int size)
{
    const QImage image = render(icon, size);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 32 ? 1 : 0;
    return count;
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

// Runs every case once with no icon theme at all (our own pictures only) and once with a real
// theme of this machine in force, as a desktop session would have (the offscreen platform names
// none of its own).
class ImagesTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_theme = QIcon::themeName();
        m_paths = QIcon::themeSearchPaths();
        if (GetParam()) {
            QIcon::setThemeSearchPaths(m_paths << QStringLiteral("/usr/share/icons"));
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        } else {
            QIcon::setThemeSearchPaths({});
            QIcon::setThemeName(QStringLiteral("no-such-theme"));
        }
    }
    void TearDown() override
    {
        QIcon::setThemeName(m_theme);
        QIcon::setThemeSearchPaths(m_paths);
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
    EXPECT_GT(paintedPixels(Images::logoImage(), 128), 128 * 128 / 2);
}

// Menus and buttons lay out by the size a picture reports before it is drawn; it must be the size
// it then paints, with the theme's picture or our own.
TEST_P(ImagesTest, ReportedSizeIsThePaintedSize)
{
    for (const Catalogue &c : kCatalogues) {
        for (int i = 0; i < c.count; ++i) {
            for (int size : {16, 24, 40}) {
                const QSize asked(size, size);
                const QSize reported = c.get(i).actualSize(asked);
                EXPECT_EQ(reported, c.get(i).pixmap(asked).deviceIndependentSize().toSize())
                    << c.name << " " << i << " at " << size;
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

TEST_P(ImagesTest, ActionPicturesAreAllDifferent)
{
    // The tool bar shows add, edit and delete of four kinds of record side by side: a theme may
    // replace a plain picture, but no two actions may ever look the same.
    std::vector<QImage> images;
    for (int i = 0; i < Images::ActionImageCount; ++i)
        images.push_back(render(Images::actionImage(i), 24));
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << a << " and " << b;
}

TEST_P(ImagesTest, DisabledPicturesAreGrey)
{
    for (int i = 0; i < Images::ActionImageCount; ++i) {
        const QIcon icon = Images::actionImage(i);
        const QImage normal = render(icon, 32);
        const QImage disabled = render(icon, 32, QIcon::Disabled);
        EXPECT_NE(disabled, normal) << i;
        int painted = 0, coloured = 0;
        for (int y = 0; y < disabled.height(); ++y) {
            for (int x = 0; x < disabled.width(); ++x) {
                const QRgb px = disabled.pixel(x, y);
                if (qAlpha(px) == 0)
                    continue;
                ++painted;
                if (qAbs(qRed(px) - qGreen(px)) > 8 || qAbs(qGreen(px) - qBlue(px)) > 8)
                    ++coloured;
            }
        }
        EXPECT_GT(painted, 0) << i;
        EXPECT_EQ(coloured, 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Theme, ImagesTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithTheme" : "OwnPictures"; });

TEST(Images, TheRecordListsStatePicturesAreOursInEveryTheme)
{
    const QString theme = QIcon::themeName();
    const QImage own = render(Images::checkImage(), 16);
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    EXPECT_EQ(render(Images::checkImage(), 16), own);
    EXPECT_EQ(render(Images::smallImage(Images::smallCheckbox), 16), own);
    EXPECT_NE(render(Images::smallImage(Images::smallRadio), 16), own);
    QIcon::setThemeName(theme);
}

} // namespace
