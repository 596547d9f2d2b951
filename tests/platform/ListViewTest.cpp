// The record list: selection mode survives refills, the search box filters by text, tags ride on rows.
#include "ListRows.h"
#include "ScriptedDialogService.h"

#include <ui/ListView.h>
#include <ui/ListViewModel.h>

#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// Refills the same items, as a list's rows are read afresh.
void fill(ListView &list, const QStringList &titles)
{
    ListViewItems &items = Items(list);
    items.Clear();
    int key = 100;
    for (const QString &title : titles) {
        items.SetTag(items.Add(title, "/path/" + title, key % 2 ? 0 : -1), key);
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
    for (int i = 0; i < list.Count(); ++i)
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
    const QRect row = RowRect(list, 1);
    // The box is drawn at the row's left edge.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    EXPECT_EQ(list.CheckedRows(), QList<int>{1});

    // Space ticks and unticks the current row.
    list.setFocus();
    list.SetCurrentRow(0);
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
    EXPECT_FALSE(IsRowHidden(list, 0));
    EXPECT_TRUE(IsRowHidden(list, 1));
    EXPECT_FALSE(IsRowHidden(list, 2));
    EXPECT_EQ(list.model()->rowCount(), 2);

    fill(list, {"Biology", "Astrophysics"});
    EXPECT_TRUE(IsRowHidden(list, 0));
    EXPECT_FALSE(IsRowHidden(list, 1));

    // Rows keep their numbers while others are hidden: current row and ticks name the model's rows.
    list.SetCurrentRow(1);
    EXPECT_EQ(list.CurrentRow(), 1);
    list.SetEditMode(true);
    list.SetChecked(1, true);
    EXPECT_EQ(list.CheckedRows(), QList<int>{1});

    list.SearchBox()->clear();
    EXPECT_FALSE(IsRowHidden(list, 0));
    EXPECT_EQ(list.CurrentRow(), 1);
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
    list.SetCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Space);
    ASSERT_EQ(list.CheckedRows(), QList<int>{2});

    QTest::keyClicks(list.SearchBox(), QStringLiteral("apple"));
    ASSERT_TRUE(IsRowHidden(list, 2));
    EXPECT_TRUE(list.CheckedRows().isEmpty());
    EXPECT_TRUE(list.IsChecked(2));
    list.SetCurrentRow(0);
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
    const QPoint at = RowRect(list, row).center();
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
        list.SetCurrentRow(2);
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
        list->SetCurrentRow(1);
        QWidget *target = c.inSearchBox ? static_cast<QWidget *>(list->SearchBox()) : list;
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(opened, c.opened ? 1 : 0);
        EXPECT_EQ(dialog.result(), c.opened ? QDialog::Rejected : QDialog::Accepted);
    }
}

// A list long enough to scroll keeps its search box as wide as a short one: the scroll bar starts
// below the box and nothing covers the box's right end, where its clear button is.
TEST(ListView, SearchBoxKeepsItsWidthBesideAListThatScrolls)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *list = new ListView(&window);
    layout->addWidget(list);
    window.resize(300, 260);
    fill(*list, {"Alpha"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLineEdit *search = list->SearchBox();
    ASSERT_TRUE(search->isVisible());
    const QRect shortList = search->geometry();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());

    QStringList titles;
    for (int i = 0; i < 200; ++i)
        titles << QStringLiteral("Course %1").arg(i, 3, 10, QLatin1Char('0'));
    fill(*list, titles);
    search->setText(QStringLiteral("Course"));
    QScrollBar *bar = list->verticalScrollBar();
    // The bar runs beside the rows alone: from the viewport's top, just below the box, to its bottom.
    const auto barInList = [&] { return QRect(bar->mapTo(list, QPoint(0, 0)), bar->size()); };
    const auto besideTheRows = [&] {
        const QRect rows = list->viewport()->geometry();
        return barInList().top() == rows.top() && barInList().height() == rows.height();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && besideTheRows(); }))
        << "bar " << barInList().y() << "+" << barInList().height() << " rows "
        << list->viewport()->geometry().y() << "+" << list->viewport()->height();
    EXPECT_EQ(search->geometry(), shortList);
    EXPECT_FALSE(barInList().intersects(search->geometry()))
        << "bar " << barInList().y() << "+" << barInList().height() << " box " << search->geometry().bottom();
    // What the user sees at the box's right end is the box.
    for (const QPoint &p :
         {QPoint(search->width() - 3, search->height() / 2), QPoint(search->width() - 3, 2)}) {
        QWidget *seen = list->childAt(search->mapTo(list, p));
        EXPECT_TRUE(seen == search || search->isAncestorOf(seen))
            << (seen ? seen->metaObject()->className() : "nothing") << " "
            << (seen ? seen->objectName().toStdString() : std::string());
    }
    // The scroll bar still reaches every row.
    bar->setValue(bar->maximum());
    EXPECT_FALSE(IsRowHidden(*list, 199));
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(199, 0))));
}

TEST(ListView, ImagesFollowTheIndexAndDetailIsKept)
{
    ListView list;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    fill(list, {"A", "B"});
    EXPECT_TRUE(RowIcon(list, 1).isNull()); // image 0 before the list has pictures
    list.SetImages({QIcon(pixmap)});
    EXPECT_TRUE(RowIcon(list, 0).isNull()); // -1: no picture
    EXPECT_FALSE(RowIcon(list, 1).isNull());
    EXPECT_FALSE(list.model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(list.ImageIndex(1), 0);
    EXPECT_EQ(list.Detail(0), "/path/A");
    EXPECT_EQ(FindRow(list, "B"), 1);
    EXPECT_EQ(FindRow(list, "C"), -1);
}

// Rows whose text the owner works out; reading the row named broken raises.
class BrokenRowModel : public ListViewModel
{
public:
    QStringList titles{"Alpha", "Beta", "Gamma"};
    int broken = 1;

    int Count() const override { return int(titles.size()); }
    QString Text(int row) const override
    {
        if (row == broken)
            throw std::runtime_error("the record behind the row is gone");
        return titles.at(row);
    }
    QString Detail(int) const override { return {}; }
    int ImageIndex(int) const override { return -1; }
    qint64 Tag(int row) const override { return row; }

    void Refill()
    {
        beginResetModel();
        endResetModel();
    }
};

TEST(ListView, AnUnreadableRowIsReportedOnceAfterThePaintAndTheRestIsDrawn)
{
    ScriptedDialogService dialogs;
    ScopedDialogService scope(dialogs);
    BrokenRowModel rows;
    ListView list;
    list.resize(300, 300);
    list.SetRows(&rows);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // Reading the row for the view raises nothing into Qt and opens no box from inside the paint.
    EXPECT_FALSE(list.model()->index(1, 0).data().isValid());
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
    EXPECT_EQ(list.model()->index(2, 0).data().toString(), "Gamma");

    // The report comes once the event loop runs; however often the list is painted meanwhile, the
    // failure is told once. The report is queued, so running the events queued so far lets it out.
    const auto paint = [&list] {
        list.viewport()->repaint();
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.AskedDialogs().isEmpty(); }));
    for (int again = 0; again < 3; ++again)
        paint();
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1);
    EXPECT_EQ(dialogs.AskedDialogs()[0].request, ScriptedDialogService::Request::Error);
    EXPECT_EQ(dialogs.AskedDialogs()[0].text, "the record behind the row is gone");
    EXPECT_EQ(list.Text(0), "Alpha");

    // Rows read afresh that fail again are a new failure; rows that read well say nothing.
    rows.Refill();
    list.viewport()->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.AskedDialogs().size() == 2; }));
    paint();
    EXPECT_EQ(dialogs.AskedDialogs().size(), 2);
    rows.broken = -1;
    rows.Refill();
    paint();
    EXPECT_EQ(dialogs.AskedDialogs().size(), 2);
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), "Beta");
}

} // namespace
