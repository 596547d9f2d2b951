// The record list: selection mode survives refills, the search box filters by text, tags ride on rows.
#include <ui/ListView.h>

#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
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

// What a run acts on is what the screen shows ticked: a tick the search hides is left out while hidden,
// kept all the same, and acted on again once the search shows its row.
TEST(ListView, TicksTheSearchHidesAreLeftOutUntilShownAgain)
{
    ListView list;
    list.resize(300, 300);
    fill(list, {"Apple1", "Apple2", "Berry1", "Berry2"});
    list.SetEditMode(true);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Space);
    ASSERT_EQ(list.CheckedRows(), QList<int>{2});

    QTest::keyClicks(list.SearchBox(), QStringLiteral("apple"));
    ASSERT_TRUE(list.IsRowHidden(2));
    EXPECT_TRUE(list.CheckedRows().isEmpty());
    EXPECT_TRUE(list.IsChecked(2));
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.CheckedRows(), QList<int>{0});
    EXPECT_EQ(list.Tag(list.CheckedRows().first()), 100);

    // A search that hides the other tick instead.
    list.SearchBox()->clear();
    QTest::keyClicks(list.SearchBox(), QStringLiteral("berry"));
    EXPECT_EQ(list.CheckedRows(), QList<int>{2});

    list.SearchBox()->clear();
    EXPECT_EQ(list.CheckedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(checkState(list, 2), Qt::Checked);
}

void doubleClick(ListView &list, int row)
{
    const QPoint at = list.RowRect(row).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// Enter opens the current row as a double click opens the row clicked, in selection mode too.
TEST(ListView, EnterOpensTheCurrentRowAsADoubleClickDoes)
{
    const struct {
        const char *name;
        bool selectionMode;
        std::function<void(ListView &)> open;
    } cases[] = {
        {"double click", false, [](ListView &list) { doubleClick(list, 2); }},
        {"Return", false, [](ListView &list) { QTest::keyClick(&list, Qt::Key_Return); }},
        {"keypad Enter", false,
         [](ListView &list) { QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"double click, selection mode", true, [](ListView &list) { doubleClick(list, 2); }},
        {"Return, selection mode", true, [](ListView &list) { QTest::keyClick(&list, Qt::Key_Return); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListView list;
        list.resize(300, 300);
        fill(list, {"Alpha", "Beta", "Gamma"});
        list.SetEditMode(c.selectionMode);
        list.show();
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.setFocus();
        list.setCurrentRow(2);
        QSignalSpy opened(&list, &ListView::rowOpened);
        c.open(list);
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
        EXPECT_TRUE(list.CheckedRows().isEmpty());
    }
}

// Enter opens a row only where someone opens rows, and only from the list itself; otherwise it
// goes on to the window, where a dialog's default button takes it.
TEST(ListView, EnterGoesOnToTheDefaultButtonUnlessTheListOpensRows)
{
    const struct {
        const char *name;
        bool opensRows;
        bool inSearchBox;
        bool opened;
    } cases[] = {
        {"nobody opens rows", false, false, false},
        {"the list opens rows", true, false, true},
        {"Enter in the search box", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto *list = new ListView(&dialog);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(list);
        layout->addWidget(ok);
        fill(*list, {"Alpha", "Beta"});
        int opened = 0;
        if (c.opensRows)
            QObject::connect(list, &ListView::rowOpened, &dialog, [&opened] { ++opened; });
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        list->setCurrentRow(1);
        QWidget *target = c.inSearchBox ? static_cast<QWidget *>(list->SearchBox()) : list;
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(opened, c.opened ? 1 : 0);
        EXPECT_EQ(dialog.result(), c.opened ? QDialog::Rejected : QDialog::Accepted);
    }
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
