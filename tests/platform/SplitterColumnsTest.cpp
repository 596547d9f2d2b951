// Three columns in nested splitters: wanted widths hold while there is room, a shortage is shared in
// proportion, and a dragged handle sets new wanted widths.
#include <ui/SplitterColumns.h>

#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The groups page's arrangement: [first | [second | third]], handles 5 wide.
struct Columns {
    QSplitter outer{Qt::Horizontal};
    QSplitter *inner = new QSplitter(Qt::Horizontal);
    QWidget *first = new QWidget, *second = new QWidget, *third = new QWidget;
    SplitterColumns *fit;

    Columns()
    {
        outer.setHandleWidth(5);
        inner->setHandleWidth(5);
        outer.addWidget(first);
        outer.addWidget(inner);
        inner->addWidget(second);
        inner->addWidget(third);
        for (QWidget *w : {first, second, third})
            w->setMinimumWidth(20);
        fit = new SplitterColumns(&outer, {first, second, third}, {268, 297, 260});
        outer.resize(1000, 300);
        outer.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&outer));
    }
    QList<int> widths() const { return {first->width(), second->width(), third->width()}; }
};

TEST(SplitterColumns, WantedWidthsHoldWhileThereIsRoomAndShortageIsShared)
{
    Columns c;
    const struct {
        int outerWidth;
        QList<int> widths;
    } cases[] = {
        {1210, {268, 297, 635}}, // plenty: the last column takes the surplus
        {835, {268, 297, 260}},  // exactly the wanted widths and two handles
        {691, {221, 245, 215}},  // short by 144: each gives way in proportion
        {420, {133, 147, 130}},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(c.fit->WidthsFor(k.outerWidth), k.widths) << k.outerWidth;
        c.outer.resize(k.outerWidth, 300);
        EXPECT_EQ(c.widths(), k.widths) << k.outerWidth;
        EXPECT_LT(c.first->geometry().right(), c.inner->geometry().left());
    }
}

TEST(SplitterColumns, DraggedHandleSetsTheWantedWidths)
{
    Columns c;
    c.outer.resize(1210, 300);
    // As a drag of the inner handle ends: the second column narrowed to 200.
    c.inner->setSizes({200, 1210 - 10 - 268 - 200});
    emit c.inner->splitterMoved(200, 1);
    EXPECT_EQ(c.fit->Wanted(), (QList<int>{268, 200, 260}));
    c.outer.resize(1100, 300);
    EXPECT_EQ(c.widths(), (QList<int>{268, 200, 1100 - 10 - 468}));

    // A last column dragged narrower than its wanted width lowers that width, so nothing jumps.
    c.inner->setSizes({732, 90});
    emit c.inner->splitterMoved(732, 1);
    EXPECT_EQ(c.fit->Wanted(), (QList<int>{268, 732, 90}));
    c.outer.resize(1101, 300);
    EXPECT_EQ(c.widths(), (QList<int>{268, 732, 91}));
}

} // namespace
