// The record list: selection mode survives refills, the search box filters by text, tags ride on rows.
#include <ui/ListView.h>

#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

void fill(ListView &list, const QStringList &titles)
{
    list.clear();
    int key = 100;
    for (const QString &title : titles) {
        list.SetTag(list.AddItem(title, "/path/" + title, key % 2 ? 0 : -1), key);
        ++key;
    }
}

QVariant checkState(const ListView &list, int row)
{
    return list.model()->index(row, 0).data(Qt::CheckStateRole);
}

TEST(ListView, SelectionModeShowsBoxesAndSurvivesRefill)
{
    ListView list;
    fill(list, {"Alpha", "Beta", "Gamma"});
    EXPECT_FALSE(checkState(list, 0).isValid());
    list.SetEditMode(true);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(checkState(list, i), Qt::Unchecked);
    list.SetChecked(2, true);
    list.SetChecked(0, true);
    EXPECT_EQ(checkState(list, 2), Qt::Checked);
    ASSERT_EQ(list.CheckedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(list.Tag(list.CheckedRows()[0]), 100);
    EXPECT_EQ(list.Tag(list.CheckedRows()[1]), 102);

    fill(list, {"Delta", "Epsilon"});
    EXPECT_TRUE(list.EditMode());
    EXPECT_EQ(checkState(list, 1), Qt::Unchecked);
    EXPECT_TRUE(list.CheckedRows().isEmpty());
    EXPECT_TRUE(list.model()->flags(list.model()->index(1, 0)) & Qt::ItemIsUserCheckable);

    list.SetChecked(0, true);
    list.SetEditMode(false);
    EXPECT_TRUE(list.CheckedRows().isEmpty());
    EXPECT_FALSE(checkState(list, 0).isValid());
}

TEST(ListView, ClickingTheBoxOrSpaceTicksTheRow)
{
    ListView list;
    list.resize(300, 300);
    fill(list, {"Alpha", "Beta"});
    list.SetEditMode(true);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QRect row = list.RowRect(1);
    // The box is drawn at the row's left edge.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    EXPECT_EQ(list.CheckedRows(), QList<int>{1});

    // Space ticks and unticks the current row.
    list.setFocus();
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.CheckedRows(), (QList<int>{0, 1}));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.CheckedRows(), QList<int>{1});
}

TEST(ListView, SearchBoxFiltersByTextIgnoringCaseAndKeepsFilteringRefills)
{
    ListView list;
    fill(list, {"Physics", "Chemistry", "physical education"});
    list.SearchBox()->setText("PHYS");
    EXPECT_FALSE(list.IsRowHidden(0));
    EXPECT_TRUE(list.IsRowHidden(1));
    EXPECT_FALSE(list.IsRowHidden(2));
    EXPECT_EQ(list.model()->rowCount(), 2);

    fill(list, {"Biology", "Astrophysics"});
    EXPECT_TRUE(list.IsRowHidden(0));
    EXPECT_FALSE(list.IsRowHidden(1));

    // Rows keep their numbers while others are hidden: current row and ticks name the model's rows.
    list.setCurrentRow(1);
    EXPECT_EQ(list.currentRow(), 1);
    list.SetEditMode(true);
    list.SetChecked(1, true);
    EXPECT_EQ(list.CheckedRows(), QList<int>{1});

    list.SearchBox()->clear();
    EXPECT_FALSE(list.IsRowHidden(0));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(list.CheckedRows(), QList<int>{1});
}

TEST(ListView, ImagesFollowTheIndexAndDetailIsKept)
{
    ListView list;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    fill(list, {"A", "B"});
    EXPECT_TRUE(list.Icon(1).isNull()); // image 0 before the list has pictures
    list.SetImages({QIcon(pixmap)});
    EXPECT_TRUE(list.Icon(0).isNull()); // -1: no picture
    EXPECT_FALSE(list.Icon(1).isNull());
    EXPECT_FALSE(list.model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(list.ImageIndex(1), 0);
    EXPECT_EQ(list.Detail(0), "/path/A");
    EXPECT_EQ(list.FindRow("B"), 1);
    EXPECT_EQ(list.FindRow("C"), -1);
}

} // namespace
