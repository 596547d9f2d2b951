// The About box: its translated caption and version line, what it shows and hides, and that a
// click with any button anywhere in it closes it. Modal runs are answered by a timer.
#include "WindowHints.h"

#include <About.h>
#include <EditorLanguage.h>
#include <Morvel.Common.h>
#include <ui/TranslationTable.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MVCommon::SetLocaleService({});
        EditorLanguage::Start();
    }
    void TearDown() override { TranslationTable::Clear(); }

    static QLabel *label(QWidget *box, const char *name)
    {
        auto *found = box->findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(AboutTest, ShowsTheTranslatedCaptionTitleAndVersionLine)
{
    const auto box = TfrmAbout::CreateAbout();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));

    EXPECT_EQ(box->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(box->size(), QSize(588, 332));
    EXPECT_EQ(label(box.get(), "lblTitle")->text(), QStringLiteral("Morvel Configurator NV"));
    EXPECT_EQ(label(box.get(), "lblVersion")->text(), QStringLiteral("Версия 1.3.1"));
    EXPECT_FALSE(label(box.get(), "lbl32bits")->isVisible());
    EXPECT_FALSE(label(box.get(), "lblPart")->isVisible());

    // "64 бита" stands at the right end of the version line, 10 pixels in.
    QLabel *bits = label(box.get(), "lbl64bits");
    QLabel *version = label(box.get(), "lblVersion");
    ASSERT_TRUE(bits->isVisible());
    EXPECT_EQ(bits->text(), QStringLiteral("64 бита"));
    EXPECT_EQ(bits->parentWidget(), version);
    EXPECT_EQ(bits->geometry().right() + 1, version->width() - 10);
    EXPECT_GE(bits->width(), bits->fontMetrics().horizontalAdvance(bits->text()));

    // The logo is ours, 128 x 128, left of the texts; the title carries its shadow.
    QLabel *logo = label(box.get(), "imgLogo");
    EXPECT_EQ(logo->pixmap().size(), QSize(128, 128));
    EXPECT_LT(logo->mapTo(box.get(), QPoint(logo->width(), 0)).x(),
              version->mapTo(box.get(), QPoint(0, 0)).x() + 1);
    EXPECT_NE(box->findChild<QGraphicsDropShadowEffect *>(QStringLiteral("shadowTitle")), nullptr);
    EXPECT_EQ(label(box.get(), "lblTitle")->graphicsEffect(),
              box->findChild<QGraphicsDropShadowEffect *>(QStringLiteral("shadowTitle")));
}

TEST_F(AboutTest, KeepsItsColoursUnderAnApplicationStyle)
{
    // A style that paints every widget white with black text must not reach the box's labels.
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #ffffff; color: #000000; }"));
    const auto box = TfrmAbout::CreateAbout();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QColor aliceBlue(0xf0, 0xf8, 0xff);
    for (const char *name : {"lblTitle", "lblVersion", "lbl64bits"})
        EXPECT_EQ(label(box.get(), name)->palette().color(QPalette::WindowText), aliceBlue) << name;
    const QImage image = box->grab().toImage();
    QLabel *version = label(box.get(), "lblVersion");
    const QColor behindVersion = image.pixelColor(version->mapTo(box.get(), QPoint(2, 2)));
    EXPECT_LT(behindVersion.lightness(), 96);
    qApp->setStyleSheet(QString());
}

TEST_F(AboutTest, AClickWithAnyButtonAnywhereClosesTheBox)
{
    const struct {
        const char *target; // a child's name, or "" for the background
        Qt::MouseButton button;
    } cases[] = {
        {"imgLogo", Qt::LeftButton},   {"lblTitle", Qt::RightButton}, {"lblVersion", Qt::MiddleButton},
        {"lbl64bits", Qt::LeftButton}, {"", Qt::LeftButton},          {"", Qt::RightButton},
    };
    for (const auto &c : cases) {
        const auto box = TfrmAbout::CreateAbout();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QPoint where(box->width() - 20, box->height() - 20); // empty background, lower right
        if (*c.target) {
            QWidget *child = label(box.get(), c.target);
            where = child->mapTo(box.get(), child->rect().center());
        }
        QTest::mouseClick(box->windowHandle(), c.button, {}, where);
        EXPECT_FALSE(box->isVisible()) << c.target << " " << int(c.button);
    }
}

TEST_F(AboutTest, ShowAboutRunsModallyUntilClickedAndEachOpeningIsFresh)
{
    for (int run = 0; run < 2; ++run) {
        QString caption, version;
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            caption = box->windowTitle();
            version = box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, QPoint(100, 250));
            clicked = true;
        });
        // Should the click go astray, close the box anyway so the test fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        guard.start(10000);
        TfrmAbout::ShowAbout();
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(guard.isActive()) << "the box did not close on the click";
        EXPECT_EQ(caption, QStringLiteral("О программе"));
        EXPECT_EQ(version, QStringLiteral("Версия 1.3.1"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// What the window manager is told of the shown box: a title with the system menu and its close
// button and nothing else, so no minimise and no maximise, and one size as its least and largest.
TEST_F(AboutTest, WindowManagerIsToldOfAFixedSizeAndTheSystemMenuOnly)
{
    const std::unique_ptr<TfrmAbout> box = TfrmAbout::CreateAbout();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QWindow *window = box->windowHandle();
    ASSERT_NE(window, nullptr);
    const Qt::WindowFlags flags = window->flags();
    testsupport::ExpectSystemMenuAndCloseOnly(flags);
    EXPECT_EQ(window->minimumSize(), QSize(588, 332));
    EXPECT_EQ(window->maximumSize(), QSize(588, 332));
}

TEST(AboutWithoutTable, CaptionAndVersionFallBackToEnglishWhenTheLanguageHasNoTable)
{
    MVCommon::SetLocaleService([] { return QStringLiteral("de"); });
    EditorLanguage::Start();
    const auto box = TfrmAbout::CreateAbout();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version 1.3.1"));
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("lbl64bits"))->text(), QStringLiteral("64 bits"));
    MVCommon::SetLocaleService({});
    EditorLanguage::Component().SetLang(QStringLiteral("ru"));
    TranslationTable::Clear();
}

} // namespace
