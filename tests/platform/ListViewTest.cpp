// The record list: selection mode survives refills, the search box filters by text, tags ride on items.
#include <ui/ListView.h>

#include <QLineEdit>
#include <QPixmap>
#include <gtest/gtest.h>

namespace
{

void fill(ListView &list, const QStringList &titles)
{
    list.clear();
    int key = 100;
    for (const QString &title : titles) {
        ListView::SetTag(list.AddItem(title, "/path/" + title, key % 2 ? 0 : -1), key);
        ++key;
    }
}

TEST(ListView, SelectionModeShowsBoxesAndSurvivesRefill)
{
    ListView list;
    fill(list, {"Alpha", "Beta", "Gamma"});
    EXPECT_FALSE(list.item(0)->data(Qt::CheckStateRole).isValid());
    list.SetEditMode(true);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.item(i)->checkState(), Qt::Unchecked);
    list.item(2)->setCheckState(Qt::Checked);
    list.item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(list.CheckedItems().size(), 2);
    EXPECT_EQ(ListView::Tag(list.CheckedItems()[0]), 100);
    EXPECT_EQ(ListView::Tag(list.CheckedItems()[1]), 102);

    fill(list, {"Delta", "Epsilon"});
    EXPECT_TRUE(list.EditMode());
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(list.item(1)->flags() & Qt::ItemIsUserCheckable);

    list.item(0)->setCheckState(Qt::Checked);
    list.SetEditMode(false);
    EXPECT_TRUE(list.CheckedItems().isEmpty());
    EXPECT_FALSE(list.item(0)->data(Qt::CheckStateRole).isValid());
}

TEST(ListView, SearchBoxFiltersByTextIgnoringCaseAndKeepsFilteringRefills)
{
    ListView list;
    fill(list, {"Physics", "Chemistry", "physical education"});
    list.SearchBox()->setText("PHYS");
    EXPECT_FALSE(list.item(0)->isHidden());
    EXPECT_TRUE(list.item(1)->isHidden());
    EXPECT_FALSE(list.item(2)->isHidden());

    fill(list, {"Biology", "Astrophysics"});
    EXPECT_TRUE(list.item(0)->isHidden());
    EXPECT_FALSE(list.item(1)->isHidden());

    list.SearchBox()->clear();
    EXPECT_FALSE(list.item(0)->isHidden());
}

TEST(ListView, ImagesFollowTheIndexAndDetailIsKept)
{
    ListView list;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    fill(list, {"A", "B"});
    EXPECT_TRUE(list.item(1)->icon().isNull()); // image 0 before the list has pictures
    list.SetImages({QIcon(pixmap)});
    EXPECT_TRUE(list.item(0)->icon().isNull()); // -1: no picture
    EXPECT_FALSE(list.item(1)->icon().isNull());
    EXPECT_EQ(ListView::ImageIndex(list.item(1)), 0);
    EXPECT_EQ(ListView::Detail(list.item(0)), "/path/A");
}

} // namespace
