// The visual styles shipped beside the program: each is a Qt style sheet that parses and gives
// the windows its look (a dark one and a light one).
#include "ListRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <ui/ListView.h>

// The pictures the style files use live in the editor's library.
static void initStyleResources()
{
    Q_INIT_RESOURCE(Styles);
}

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

// A rectangle in widget coordinates as pixels of a grabbed image.
QRect inPixels(const QRect &area, const QImage &image)
{
    const qreal ratio = image.devicePixelRatio();
    return QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect();
}

// WCAG contrast ratio of two colours (1 = the same, 21 = black on white).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of the area has with the colour at its right end, where only
// the background shows.
double strongestContrast(const QImage &image, const QRect &area)
{
    const QColor background = image.pixelColor(area.right() - 2, area.center().y());
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    return best;
}

TEST_F(StylesTest, SelectedItemsAndComboArrowsStandOutInEveryLook)
{
    initStyleResources();
    for (const char *name : {"", "Dark", "Light"}) {
        qApp->setStyleSheet(*name ? readStyle(QString::fromLatin1(name)) : QString());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *list = new ListView;
        Items(*list).Add(QStringLiteral("Algebra"), QStringLiteral("/srv/courses/algebra"), -1);
        Items(*list).Add(QStringLiteral("Biology"), QStringLiteral("/srv/courses/biology"), -1);
        list->SetCurrentRow(1);
        layout->addWidget(list);
        auto *combo = new QComboBox;
        combo->addItems({"HTML", "PDF", "Text"});
        combo->setFixedSize(163, 24);
        layout->addWidget(combo);
        window.resize(300, 200);
        window.show();
        QApplication::processEvents();

        // The selected item's text reads against the item's own background.
        const QImage items = list->viewport()->grab().toImage();
        const QRect item = RowRect(*list, 1);
        EXPECT_GE(strongestContrast(items, inPixels(item, items)), 3.0) << "style " << name;

        // Something is drawn in the drop-down part of the combo box: its arrow.
        const QImage box = combo->grab().toImage();
        const QRect arrow(combo->width() - 22, 2, 20, combo->height() - 4);
        EXPECT_GE(strongestContrast(box, inPixels(arrow, box)), 2.0) << "style " << name;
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
