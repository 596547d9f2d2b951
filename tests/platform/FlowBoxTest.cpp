// The welcome page's panel strip: lines wrap with the width and stay centred.
#include <ui/FlowBox.h>
#include <ui/WelcomePanel.h>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct Strip {
    FlowBox box;
    QList<QWidget *> panels;
    Strip(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *panel = new QWidget(&box);
            panel->resize(210, 100);
            panels.append(panel);
        }
        box.show();
    }
};

TEST(FlowBox, WrapsAndCentresLines)
{
    Strip strip(3);
    // Each panel takes 230 across (210 + 10 either side) and 110 down (100 + 5 above and below).
    struct Case {
        int width;
        QList<QPoint> positions;
    } cases[] = {
        {700, {{5 + 10, 25}, {5 + 240, 25}, {5 + 470, 25}}},       // one line: 690 wide, 5 spare either side
        {500, {{20 + 10, 25}, {20 + 240, 25}, {135 + 10, 135}}},   // two lines, the second centred alone
        {240, {{5 + 10, 25}, {5 + 10, 135}, {5 + 10, 245}}},       // one panel per line
        {100, {{-65 + 10, 25}, {-65 + 10, 135}, {-65 + 10, 245}}}, // narrower than a panel: still one each
    };
    for (const Case &c : cases) {
        strip.box.resize(c.width, 400);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(strip.panels[i]->pos(), c.positions[i]) << "width " << c.width << " panel " << i;
    }
}

TEST(FlowBox, HiddenChildrenTakeNoPlaceAndResizeIsReported)
{
    Strip strip(3);
    strip.panels[1]->hide();
    QSignalSpy resized(&strip.box, &FlowBox::resized);
    strip.box.resize(460, 300);
    EXPECT_GE(resized.count(), 1);
    EXPECT_EQ(strip.panels[0]->pos(), QPoint(10, 25));
    EXPECT_EQ(strip.panels[2]->pos(), QPoint(240, 25));
    strip.panels[1]->show();
    EXPECT_EQ(strip.panels[2]->pos(), QPoint(115 + 10, 135));
}

TEST(WelcomePanel, ShadowFollowsThePointerAndClickIsReported)
{
    QWidget window;
    auto *panel = new WelcomePanel(&window);
    panel->resize(210, 100);
    window.resize(300, 200);
    window.show();
    EXPECT_EQ(panel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(panel->ShadowShown());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(panel->ShadowShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    EXPECT_FALSE(panel->ShadowShown());

    QSignalSpy clicked(panel, &WelcomePanel::clicked);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
