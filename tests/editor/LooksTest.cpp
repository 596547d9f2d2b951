// The looks measured from what they draw: warnings and disabled tool-bar pictures read against their
// background, a ticked box shows a tick, the buttons inside edits look like buttons, and the focused
// control is marked, in the default look and in every shipped style.
#include "DlgEdit.h"
#include "EditorFixture.h"

#include <ui/ListView.h>

#include <FindChild.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <ui/WelcomePanel.h>

namespace
{

double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QImage picture(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour most pixels of an area have: its background.
QRgb mostCommon(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return best;
}

// The strongest contrast any pixel of the area has against the background.
double strongestContrast(const QImage &image, const QRect &area, QRgb background)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = qMax(best, contrast(image.pixel(x, y), background));
    return best;
}

class Looks : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        copyShippedStyles();
    }

    void openEditor()
    {
        openConfig(QStringLiteral("INSERT INTO Courses (Enabled, Title, Path) VALUES (1, 'Algebra', '/a');"),
                   QStringLiteral("looks.mvcfg"));
        frm->resize(900, 600);
        frm->Updater()->UpdateActions();
        QTest::qWait(20);
    }
};

const QStringList AllLooks = {QStringLiteral("Default"), QStringLiteral("Dark"), QStringLiteral("Light")};

TEST_F(Looks, EditDialogWarningReadsOnItsBackground)
{
    start();
    for (const QString &look : AllLooks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        TfrmDlgEdit dialog;
        dialog.ValidateInput(); // both edits are empty: both warnings show
        dialog.show();
        QTest::qWait(10);
        auto *warning = dialog.findChild<QLabel *>(QStringLiteral("lblTitleWarning"));
        ASSERT_TRUE(warning->isVisible());
        const QImage image = picture(warning);
        const QRgb background = mostCommon(image, image.rect());
        EXPECT_GE(strongestContrast(image, image.rect(), background), 4.5);
    }
}

TEST_F(Looks, DisabledToolBarPicturesStandOutFromTheBar)
{
    start();
    openEditor();
    ASSERT_FALSE(
        Child<QAction>(*frm, "CourseDel")->isEnabled()); // no selection mode: the delete action is off
    ASSERT_TRUE(Child<QAction>(*frm, "CourseAdd")->isEnabled());
    for (const QString &look : AllLooks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        // The bar as drawn, so the button's own transparent background shows the bar's colour.
        const QImage image = picture(Child<QToolBar>(*frm, "tbMain"));
        const QRect button =
            Child<QToolBar>(*frm, "tbMain")->widgetForAction(Child<QAction>(*frm, "CourseDel"))->geometry();
        const QRgb background = mostCommon(image, button);
        EXPECT_GE(strongestContrast(image, button, background), 3.0)
            << std::hex << background << " " << image.pixel(button.center());
    }
}

// A disabled picture is a lighter grey form of the picture itself: add, edit and delete of one kind
// stay told apart by what they show, the marks inside a picture stay, and it is plainly not the
// enabled picture; on the bar of every look each stands out.
TEST_F(Looks, DisabledToolBarPicturesKeepTheirShapes)
{
    start();
    openEditor();
    QToolBar *bar = Child<QToolBar>(*frm, "tbMain");
    const QList<QStringList> kinds = {{"CourseAdd", "CourseEdit", "CourseDel"},
                                      {"DivisionAdd", "DivisionEdit", "DivisionDel"},
                                      {"GroupAdd", "GroupEdit", "GroupDel"},
                                      {"CourseGroupAdd", "CourseGroupDel"}};
    // The pixels in which two pictures of the same size differ to the eye, in lightness or in colour.
    const auto differing = [](const QImage &a, const QImage &b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                count += contrast(p, q) >= 1.5 || qAbs(qRed(p) - qRed(q)) >= 64 ||
                         qAbs(qGreen(p) - qGreen(q)) >= 64 || qAbs(qBlue(p) - qBlue(q)) >= 64;
            }
        return count;
    };
    // Each tool-bar button as drawn, with every action enabled or every one disabled.
    const auto buttons = [&](bool enabled) {
        for (QAction *action : bar->actions())
            action->setEnabled(enabled);
        QTest::qWait(10);
        const QImage image = picture(bar);
        QHash<QString, QImage> shown;
        for (QAction *action : bar->actions())
            if (!action->isSeparator())
                shown[action->objectName()] = image.copy(bar->widgetForAction(action)->geometry());
        return shown;
    };
    for (const QString &look : AllLooks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        const QHash<QString, QImage> enabled = buttons(true), disabled = buttons(false);
        for (const QStringList &kind : kinds) {
            for (int i = 0; i < kind.size(); ++i) {
                const QString &name = kind[i];
                SCOPED_TRACE(name.toStdString());
                const QImage &shown = disabled[name];
                EXPECT_GE(strongestContrast(shown, shown.rect(), mostCommon(shown, shown.rect())), 3.0);
                EXPECT_GE(differing(shown, enabled[name]), 20);
                for (int j = i + 1; j < kind.size(); ++j)
                    EXPECT_GE(differing(shown, disabled[kind[j]]), 6) << "alike: " << kind[j].toStdString();
            }
        }
    }
    // The picture itself: every pixel grey, and more than one grey where it is opaque, so the
    // marks inside it are kept.
    for (const QStringList &kind : kinds)
        for (const QString &name : kind) {
            SCOPED_TRACE(name.toStdString());
            const QImage image = Child<QAction>(*frm, name.toLatin1().constData())
                                     ->icon()
                                     .pixmap(QSize(24, 24), QIcon::Disabled)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            QSet<int> greys;
            int coloured = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    coloured += qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p));
                    if (qAlpha(p) == 255)
                        greys << qRed(p);
                }
            EXPECT_EQ(coloured, 0);
            EXPECT_GE(greys.size(), 3);
        }
}

TEST_F(Looks, TickedBoxShowsATick)
{
    start();
    openEditor();
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabMain"));
    QCheckBox *box = Child<QCheckBox>(*frm, "cbViewMenu");
    for (const QString &look : AllLooks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        box->setChecked(true);
        QTest::qWait(10);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage image = picture(box);
        // A tick crosses the middle of the box; a plain filled square has only its fill there.
        const QRect middle(indicator.center() - QPoint(3, 3), QSize(7, 7));
        const QRgb fill = mostCommon(image, middle);
        int tick = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                tick += contrast(image.pixel(x, y), fill) >= 2.0;
        EXPECT_GE(tick, 4) << "a filled square without a tick";
    }
}

TEST_F(Looks, ButtonsInsideEditsLookLikeButtons)
{
    start();
    openEditor();
    Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabMain"));
    Child<QCheckBox>(*frm, "AutoConfig")->setChecked(true);
    QLineEdit *edit = Child<QLineEdit>(*frm, "edBasePathForGroups");
    QToolButton *button = Child<QToolButton>(*frm, "btnBasePathForBranches");
    for (const QString &look : AllLooks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        const QImage image = picture(edit);
        const QRgb base = image.pixel(6, edit->height() / 2);
        // The button's outline stands apart from the edit's own background all round.
        const QRect r = button->geometry();
        int edge = 0, differing = 0;
        const auto look_at = [&](int x, int y) {
            ++edge;
            const QRgb c = image.pixel(x, y);
            differing +=
                qAbs(qRed(c) - qRed(base)) + qAbs(qGreen(c) - qGreen(base)) + qAbs(qBlue(c) - qBlue(base)) >
                24;
        };
        for (int x = r.left() + 3; x <= r.right() - 3; ++x) {
            look_at(x, r.top());
            look_at(x, r.bottom());
        }
        for (int y = r.top() + 3; y <= r.bottom() - 3; ++y) {
            look_at(r.left(), y);
            look_at(r.right(), y);
        }
        EXPECT_GE(differing * 10, edge * 8) << differing << " of " << edge;
    }
}

TEST_F(Looks, FocusedControlIsMarked)
{
    start();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    // As after a Tab press: the styles mark the focus of a keyboard user.
    frm->setAttribute(Qt::WA_KeyboardFocusChange);
    for (const QString &look : AllLooks) {
        SCOPED_TRACE(look.toStdString());
        applyLook(look);
        // Each control drawn without and with the focus must differ.
        const auto marked = [this](QWidget *w, QWidget *elsewhere) {
            elsewhere->setFocus(Qt::TabFocusReason);
            QTest::qWait(10);
            const QImage without = picture(w);
            w->setFocus(Qt::TabFocusReason);
            QTest::qWait(10);
            EXPECT_TRUE(w->hasFocus()) << w->objectName().toStdString();
            return picture(w) != without;
        };
        if (!Child<QWidget>(*frm, "ltWelcome")->isHidden()) {
            EXPECT_TRUE(marked(Child<WelcomePanel>(*frm, "panWelcomeOpen"),
                               Child<WelcomePanel>(*frm, "panWelcomeCreate")));
            openEditor();
        }
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabMain"));
        Child<QCheckBox>(*frm, "AutoConfig")->setChecked(true);
        for (QWidget *w : QList<QWidget *>{Child<QCheckBox>(*frm, "cbAllowUserRegistration"),
                                           Child<QLineEdit>(*frm, "edBasePathForGroups"),
                                           Child<QListWidget>(*frm, "lvMenu")})
            EXPECT_TRUE(marked(w, Child<QCheckBox>(*frm, "AutoConfig"))) << w->objectName().toStdString();
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabCourses"));
        for (QWidget *w :
             QList<QWidget *>{Child<ListView>(*frm, "lvCourses"), Child<QToolButton>(*frm, "Button3"),
                              Child<ListView>(*frm, "lvCourses")->SearchBox()})
            EXPECT_TRUE(marked(w, Child<QListWidget>(*frm, "lvMenu"))) << w->objectName().toStdString();
        Child<QTabWidget>(*frm, "tcMain")->setCurrentWidget(Child<QWidget>(*frm, "tabReport"));
        EXPECT_TRUE(marked(Child<QComboBox>(*frm, "cbReportFormat"), Child<QListWidget>(*frm, "lvMenu")));
    }
}

} // namespace
