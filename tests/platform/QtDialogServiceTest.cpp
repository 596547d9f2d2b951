// The Qt dialog service's message boxes, answered by key presses from a timer so no test waits on
// them.
#include <ui/QtDialogService.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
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

} // namespace
