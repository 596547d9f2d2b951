// The visual styles shipped beside the program: each is a Qt style sheet that parses and gives
// the windows its look (a dark one and a light one).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

QString stylesDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../styles"));
}

QString readStyle(const QString &name)
{
    QFile file(QDir(stylesDir()).filePath(name + QStringLiteral(".style")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Qt reports a style sheet it cannot parse only through a warning when it applies it.
QStringList g_parseWarnings;

void catchParseWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("Could not parse")))
        g_parseWarnings << message;
}

// A window with the kinds of widgets the editor shows, polished under the style in force.
struct SampleWindow {
    SampleWindow()
    {
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open..."));
        window.addToolBar(QStringLiteral("tools"))->addAction(QStringLiteral("Add course"));
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        auto *side = new QListWidget;
        side->setObjectName(QStringLiteral("lvMenu"));
        side->addItems({"Main", "Courses", "Groups", "Report"});
        layout->addWidget(side);
        layout->addWidget(new QCheckBox(QStringLiteral("Auto configuration")));
        layout->addWidget(new QLineEdit);
        auto *combo = new QComboBox;
        combo->addItems({"HTML", "PDF", "Text"});
        layout->addWidget(combo);
        button = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(button);
        window.setCentralWidget(central);
        window.statusBar()->addWidget(new QLabel(QStringLiteral("Config file name")));
        window.resize(400, 300);
        window.show();
        for (QWidget *w : window.findChildren<QWidget *>())
            w->ensurePolished();
        QApplication::processEvents();
    }

    // The colour the window's background is painted in.
    QColor background()
    {
        const QImage image = window.centralWidget()->grab().toImage();
        return image.pixelColor(image.width() - 2, image.height() - 2);
    }

    QMainWindow window;
    QPushButton *button = nullptr;
};

class StylesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_parseWarnings.clear();
        m_previous = qInstallMessageHandler(catchParseWarnings);
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qInstallMessageHandler(m_previous);
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(StylesTest, ShippedStylesParseAndGiveTheirLook)
{
    const struct {
        const char *name;
        bool dark;
    } styles[] = {{"Dark", true}, {"Light", false}};
    for (const auto &style : styles) {
        const QString text = readStyle(QString::fromLatin1(style.name));
        ASSERT_FALSE(text.isEmpty()) << style.name;
        g_parseWarnings.clear();
        qApp->setStyleSheet(text);
        SampleWindow sample;
        EXPECT_TRUE(g_parseWarnings.isEmpty())
            << style.name << ": " << g_parseWarnings.join('\n').toStdString();
        const int lightness = sample.background().lightness();
        if (style.dark)
            EXPECT_LT(lightness, 64) << style.name;
        else
            EXPECT_GT(lightness, 200) << style.name;
        qApp->setStyleSheet(QString());
    }
}

TEST_F(StylesTest, ABrokenStyleSheetIsNoticed)
{
    // The same check on a sheet that does not parse: the warning the shipped styles never give.
    qApp->setStyleSheet(QStringLiteral("QWidget { color: #123456; QPushButton {"));
    SampleWindow sample;
    EXPECT_FALSE(g_parseWarnings.isEmpty());
}

} // namespace
