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

// Once the next modal window is up, lets `look` note what it sees, then closes the window with `key`,
// or by force should the key leave it open. The test checks the notes after the window is gone, so a
// failed check never leaves a box open waiting for a key that does not come.
class LookAtNextModal : public QObject
{
public:
    LookAtNextModal(Qt::Key key, std::function<void(QWidget &modal)> look)
        : m_key(key), m_look(std::move(look))
    {
        m_timer.callOnTimeout(this, &LookAtNextModal::poll);
        m_timer.start(5);
    }
    bool seen = false;

private:
    void poll()
    {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        m_timer.stop();
        seen = true;
        m_look(*modal);
        if (modal && modal->isVisible())
            QTest::keyClick(modal, m_key);
        if (modal && modal->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal.data()))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        }
    }

    Qt::Key m_key;
    std::function<void(QWidget &)> m_look;
    QTimer m_timer;
};

struct Seen {
    bool messageBox = false;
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
        LookAtNextModal look(Qt::Key_Return, [&seen](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            seen.messageBox = box != nullptr;
            if (!box)
                return;
            seen.caption = box->windowTitle();
            seen.width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            seen.captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        });
        c.show();
        ASSERT_TRUE(look.seen);
        ASSERT_TRUE(seen.messageBox);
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
        bool messageBox = false, exposed = false;
        Qt::WindowFlags flags;
        QSize least, largest, size;
        LookAtNextModal look(Qt::Key_Escape, [&](QWidget &modal) {
            messageBox = qobject_cast<QMessageBox *>(&modal) != nullptr;
            exposed = QTest::qWaitForWindowExposed(&modal);
            if (!exposed)
                return;
            flags = modal.windowHandle()->flags();
            least = modal.windowHandle()->minimumSize();
            largest = modal.windowHandle()->maximumSize();
            size = modal.size();
        });
        c.show();
        ASSERT_TRUE(look.seen);
        EXPECT_TRUE(messageBox);
        ASSERT_TRUE(exposed);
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
