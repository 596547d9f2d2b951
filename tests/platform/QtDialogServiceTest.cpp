// The Qt dialog service's message boxes and choosers, answered by key presses from a timer so no
// test waits on them.
#include "WindowHints.h"
#include <ui/QtDialogService.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace
{

struct Seen {
    QString caption;
    int width = 0;
    int captionWidth = 0;
};

TEST(QtDialogService, MessageBoxesKeepRoomForTheirWholeCaption)
{
    QtDialogService service;
    QApplication::setApplicationDisplayName(QStringLiteral("Morvel Configurator"));
    const struct {
        const char *name;
        std::function<void()> show;
        QString caption;
    } cases[] = {
        {"error", [&] { service.ShowError(QStringLiteral("Configuration Error"), QStringLiteral("x")); },
         QStringLiteral("Configuration Error")},
        {"message", [&] { service.ShowMessage(QStringLiteral("Ok")); },
         QStringLiteral("Morvel Configurator")},
        {"question",
         [&] {
             service.Ask(QStringLiteral("?"), DialogKind::Confirmation, DialogButton::Yes | DialogButton::No,
                         DialogButton::Yes);
         },
         QStringLiteral("Morvel Configurator")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.caption = box->windowTitle();
            seen.width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            seen.captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            QTest::keyClick(box, Qt::Key_Return);
        });
        c.show();
        EXPECT_EQ(seen.caption, c.caption);
        // The caption and a title bar's three buttons fit across the box.
        EXPECT_GE(seen.width, seen.captionWidth + 96) << seen.width << " " << seen.captionWidth;
    }
    QApplication::setApplicationDisplayName(QString());
}

// What the window manager is told of each box: its one size as its least and largest, a title
// with the system menu and the close button, and no minimise or maximise.
TEST(QtDialogService, MessageBoxesOfferNeitherMaximiseNorMinimise)
{
    QtDialogService service;
    const struct {
        const char *name;
        std::function<void()> show;
    } cases[] = {
        {"error", [&] { service.ShowError(QStringLiteral("Configuration Error"), QStringLiteral("x")); }},
        {"message", [&] { service.ShowMessage(QStringLiteral("Ok")); }},
        {"question",
         [&] {
             service.Ask(QStringLiteral("?"), DialogKind::Confirmation,
                         DialogButton::Yes | DialogButton::No | DialogButton::Cancel, DialogButton::Yes);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Qt::WindowFlags flags;
        QSize least, largest, size;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            flags = box->windowHandle()->flags();
            least = box->windowHandle()->minimumSize();
            largest = box->windowHandle()->maximumSize();
            size = box->size();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        c.show();
        testsupport::ExpectSystemMenuAndCloseOnly(flags);
        EXPECT_EQ(least, size);
        EXPECT_EQ(largest, size);
    }
}

// Presses a key in each of the next modal windows as it comes up, and notes each one's parent.
class ModalAnswers : public QObject
{
public:
    ModalAnswers(int count, Qt::Key key) : m_left(count), m_key(key)
    {
        m_timer.callOnTimeout(this, &ModalAnswers::poll);
        m_timer.start(5);
    }
    QList<QWidget *> parents;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        m_last = modal;
        parents << modal->parentWidget();
        QTest::keyClick(modal, m_key);
        if (--m_left == 0)
            m_timer.stop();
    }

    int m_left;
    Qt::Key m_key;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// When a box or chooser closes, the window it came from is active again with the focus on the
// control that had it, whether or not the desktop hands the activation back; a box that follows
// straight on another belongs to the same window.
TEST(QtDialogService, FocusGoesBackToTheControlThatHadItWhenADialogCloses)
{
    QtDialogService service;
    const struct {
        const char *name;
        int dialogs;
        std::function<void()> show;
    } cases[] = {
        {"question", 1,
         [&] {
             service.Ask(QStringLiteral("?"), DialogKind::Confirmation, DialogButton::Yes | DialogButton::No,
                         DialogButton::Yes);
         }},
        {"message", 1, [&] { service.ShowMessage(QStringLiteral("Ok")); }},
        {"error", 1, [&] { service.ShowError(QStringLiteral("Configuration Error"), QStringLiteral("x")); }},
        {"file chooser", 1, [&] { service.OpenFile(FileDialogOptions()); }},
        {"folder chooser", 1, [&] { service.ChooseFolder(QStringLiteral("Select a path"), {}, {}); }},
        {"a question, then at once an error", 2,
         [&] {
             service.Ask(QStringLiteral("?"), DialogKind::Confirmation, DialogButton::Yes | DialogButton::No,
                         DialogButton::Yes);
             service.ShowError(QStringLiteral("Configuration Error"), QStringLiteral("x"));
         }},
    };
    // The Qt file dialog, not the desktop's, which would not be a widget the test can answer.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        second->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(second->hasFocus());

        ModalAnswers answers(c.dialogs, Qt::Key_Escape);
        c.show();
        EXPECT_EQ(answers.parents, QList<QWidget *>(c.dialogs, &window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

} // namespace
