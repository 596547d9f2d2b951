// Links between datasets and widgets: list links (fill, tags through the per-item hook, current item and
// current row in step), the fill link, control links with and without Track, and the combo-box link.
#include "ListRows.h"
#include "QStringPrinter.h"
#include "ScriptedDialogService.h"

#include <bind/ComboBoxLink.h>
#include <bind/ControlLink.h>
#include <bind/ListLink.h>
#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <db/DbError.h>
#include <db/DbField.h>
#include <db/DbFinding.h>
#include <ui/ListView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{

class Bindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        connection.SetDatabase(dir.filePath("bind.db"));
        connection.Open();
        connection.ExecSQL("CREATE TABLE Items (ItemID INTEGER PRIMARY KEY AUTOINCREMENT, Enabled INTEGER,"
                           " Title TEXT NOT NULL, Path TEXT, Format INTEGER);"
                           "INSERT INTO Items (Enabled, Title, Path, Format) VALUES (1, 'Beta', '/b', 1);"
                           "INSERT INTO Items (Enabled, Title, Path, Format) VALUES (0, 'Alpha', '/a', 7);"
                           "INSERT INTO Items (Enabled, Title, Path, Format) VALUES (1, 'Gamma', '/g', 0);");
        items.SetConnection(&connection);
        items.SetSQL("SELECT * FROM Items ORDER BY Title");
        id = items.AddField("ItemID", DbFieldType::AutoInc);
        enabled = items.AddField("Enabled", DbFieldType::Boolean);
        title = items.AddField("Title", DbFieldType::Text, true);
        path = items.AddField("Path", DbFieldType::Text);
        format = items.AddField("Format", DbFieldType::Integer);
        format->OnGetText = [](DbField &f, QString &text, bool) {
            const qint64 v = f.AsInteger();
            text = v == 0 ? "HTML" : v == 1 ? "PDF" : "Text";
        };
        format->OnSetText = [](DbField &f, const QString &text) {
            f.SetAsInteger(text == "HTML" ? 0 : text == "PDF" ? 1 : 2);
        };
    }

    // A list link as the editor's record lists use it: title, path, the Enabled picture, key in the tag.
    void linkList(ListLink &link)
    {
        link.SetTextField(title);
        link.SetDetailField(path);
        link.SetImageField(enabled, [](const QString &text) { return text == "True" ? 0 : -1; });
        link.SetKeyField(id);
    }

    QVariant stored(const QString &column, int itemId)
    {
        return connection.ExecSQLScalar("SELECT " + column + " FROM Items WHERE ItemID=:ID", {itemId});
    }

    QTemporaryDir dir;
    DbConnection connection;
    DbDataSet items;
    DbField *id = nullptr, *enabled = nullptr, *title = nullptr, *path = nullptr, *format = nullptr;
    ScriptedDialogService dialogs;
    ScopedDialogService scope{dialogs};
};

TEST_F(Bindings, ListLinkFillsItemsWithKeysAndRefillsOnReopen)
{
    ListView list;
    ListLink link(&items, &list);
    linkList(link);
    EXPECT_EQ(list.Count(), 0);
    items.Open();
    ASSERT_EQ(list.Count(), 3);
    const int keys[] = {2, 1, 3}; // by title: Alpha, Beta, Gamma
    const char *titles[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Text(i), titles[i]);
        EXPECT_EQ(list.Tag(i), keys[i]);
    }
    EXPECT_EQ(list.Detail(1), "/b");
    EXPECT_EQ(list.ImageIndex(0), -1); // Alpha is disabled
    EXPECT_EQ(list.ImageIndex(1), 0);

    // Keys are 64-bit: another program may have written one that no 32-bit integer holds.
    connection.ExecSQL(
        "INSERT INTO Items (ItemID, Enabled, Title, Path) VALUES (4294967298, 1, 'Aardvark', '/aa')");
    connection.ExecSQL("UPDATE Items SET Enabled=1 WHERE ItemID=2");
    items.Close();
    EXPECT_EQ(list.Count(), 0);
    items.Open();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Text(0), "Aardvark");
    EXPECT_EQ(list.Tag(0), Q_INT64_C(4294967298));
    EXPECT_EQ(list.Tag(1), 2);
    EXPECT_EQ(list.ImageIndex(1), 0); // enabled now: the picture shows after the refill
    EXPECT_EQ(items.CurrentRow(), 0); // the fill did not move the dataset
}

// A row whose stored value its field cannot convert is the file's fault, not the list's: reading it,
// for the view or for a run that takes the row's key, raises the finding that names the column and
// the file, and the report of the list's unreadable row shows that text.
TEST_F(Bindings, ARowThatCannotBeReadIsReportedWithItsColumnAndFile)
{
    connection.ExecSQL("UPDATE Items SET Format = 'x1' WHERE Title = 'Beta'");
    const QString finding =
        "A value of Items.Format cannot be read ('x1' is not a valid integer value).\nFile: " +
        connection.OpenFileName();
    ListView list;
    list.resize(300, 300);
    ListLink link(&items, &list);
    link.SetTextField(format); // its text is read through the hook, as an integer
    ListLink keys(&items, new ListView(&list));
    keys.SetTextField(title);
    keys.SetKeyField(format);
    items.Open();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // The key of the row is asked for by code: the finding goes to the caller.
    try {
        keys.List()->Tag(1);
        ADD_FAILURE() << "an unreadable key was read";
    } catch (const DbFinding &error) {
        EXPECT_EQ(error.Message(), finding);
    }
    EXPECT_EQ(keys.List()->Tag(2), 0);

    // Painted, the row shows nothing, and the report names the column and the file.
    list.viewport()->repaint();
    QTRY_COMPARE(dialogs.AskedDialogs().size(), 1);
    EXPECT_EQ(dialogs.AskedDialogs()[0].text, finding);
    EXPECT_EQ(list.Text(0), "Text");
}

TEST_F(Bindings, AChangedRowChangesThatRowAloneAndKeepsTheOthersTicks)
{
    ListView list;
    ListLink link(&items, &list);
    linkList(link);
    items.Open();
    list.SetEditMode(true);
    list.SetChecked(0, true); // Alpha
    list.SetChecked(2, true); // Gamma
    QSignalSpy resets(link.Rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(link.Rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(link.Rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(link.Rows(), &QAbstractItemModel::dataChanged);

    items.MoveTo(1); // Beta, posted under a new title
    items.Edit();
    title->SetAsString("Bravo");
    items.Post();
    ASSERT_EQ(changed.size(), 2); // the field's change, then the post
    for (const QList<QVariant> &notice : changed) {
        EXPECT_EQ(notice[0].toModelIndex().row(), 1);
        EXPECT_EQ(notice[1].toModelIndex().row(), 1);
    }
    EXPECT_EQ(list.Text(1), "Bravo");

    items.Append(); // a new row at the end, shown before it is posted
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.CurrentRow(), 3);
    title->SetAsString("Delta");
    items.Post();
    EXPECT_EQ(list.Text(3), "Delta");
    EXPECT_EQ(list.Tag(3), 4); // the key SQLite gave the row

    items.MoveTo(2);
    items.Delete(); // Gamma
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Text(2), "Delta");
    EXPECT_EQ(list.CurrentRow(), items.CurrentRow());

    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(list.CheckedRows(), QList<int>{0}); // Alpha's tick stayed; Gamma's went with its row
    items.Close();
    items.Open();
    EXPECT_EQ(resets.size(), 2);
    EXPECT_TRUE(list.CheckedRows().isEmpty());
}

TEST_F(Bindings, ListLinkKeepsCurrentItemAndCurrentRowInStep)
{
    ListView list;
    ListLink link(&items, &list);
    linkList(link);
    int scrolls = 0;
    items.AfterScroll = [&](DbDataSet &) { ++scrolls; };
    items.Open();
    EXPECT_EQ(list.CurrentRow(), 0);
    EXPECT_TRUE(list.HasSelectedItem());

    items.MoveTo(2);
    EXPECT_EQ(list.CurrentRow(), 2);

    scrolls = 0;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowRect(list, 1).center());
    EXPECT_EQ(items.CurrentRow(), 1);
    EXPECT_EQ(title->AsString(), "Beta");
    EXPECT_EQ(scrolls, 1);

    items.Close();
    EXPECT_EQ(list.CurrentRow(), -1);
    EXPECT_EQ(list.Count(), 0);
}

// The dataset's current row is always one the list shows: a search that hides it, a reopen and a
// posted row the search hides move it to the first row shown, or to none when none is; the row being
// appended is shown whatever the search.
TEST_F(Bindings, ListLinkKeepsTheCurrentRowOneTheSearchShows)
{
    ListView list;
    ListLink link(&items, &list);
    linkList(link);
    QStringList scrolledTo; // the title each after-scroll event found current
    items.AfterScroll = [&](DbDataSet &) {
        scrolledTo << (items.CurrentRow() < 0 ? "none" : title->AsString());
    };
    const auto current = [&] {
        EXPECT_EQ(list.CurrentRow(), items.CurrentRow());
        return items.CurrentRow() < 0 ? QString("none") : title->AsString();
    };
    list.SetFilterText("mm"); // Gamma alone
    items.Open();
    EXPECT_EQ(current(), "Gamma");
    EXPECT_EQ(scrolledTo.last(), "Gamma");
    items.Close();
    items.Open();
    EXPECT_EQ(current(), "Gamma");

    items.Append();
    EXPECT_FALSE(IsRowHidden(list, items.CurrentRow()));
    title->SetAsString("Delta");
    EXPECT_FALSE(IsRowHidden(list, items.CurrentRow()));
    EXPECT_EQ(current(), "Delta");
    items.Post();
    EXPECT_EQ(current(), "Gamma");

    scrolledTo.clear();
    list.SetFilterText("zz");
    EXPECT_EQ(current(), "none");
    EXPECT_TRUE(title->IsNull());
    EXPECT_EQ(scrolledTo, QStringList{"none"});
    list.SetFilterText("");
    EXPECT_EQ(current(), "none");
    list.SetCurrentRow(1);
    EXPECT_EQ(current(), "Beta");
}

TEST_F(Bindings, RefusedMoveIsReportedAndTheListFollowsTheDataSetBack)
{
    ListView list;
    ListLink link(&items, &list);
    linkList(link);
    items.Open();
    items.Append(); // Title is required and still empty
    const int pending = items.CurrentRow();
    list.SetCurrentRow(0);
    EXPECT_EQ(items.CurrentRow(), pending);
    EXPECT_EQ(list.CurrentRow(), pending);
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1);
    EXPECT_TRUE(dialogs.AskedDialogs()[0].text.contains("Title"));
}

// The owner of a link may keep the dataset on its row (its details hold what the user has not saved,
// say). A choice of another item, or a search that hides the current row, asks the hook first: refused,
// the dataset stays, the list's current item goes back to its row, and a search keeps that row shown
// until the dataset moves; let, the link moves as ever. A key read from another table names it.
TEST_F(Bindings, ListLinkAsksBeforeLeavingTheCurrentRow)
{
    ListView list;
    ListLink link(&items, &list);
    linkList(link);
    bool may = false;
    int asked = 0;
    link.MayLeaveCurrentRow = [&] {
        ++asked;
        return may;
    };
    items.Open();
    ASSERT_EQ(title->AsString(), "Alpha");

    list.SetCurrentRow(2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(items.CurrentRow(), 0);
    EXPECT_EQ(list.CurrentRow(), 0);

    list.SetFilterText("e"); // Beta alone: Alpha is hidden
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(items.CurrentRow(), 0);
    EXPECT_EQ(list.CurrentRow(), 0);
    EXPECT_FALSE(IsRowHidden(list, 0));
    list.SetFilterText("et"); // held: nothing to ask again
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(IsRowHidden(list, 0));

    may = true;
    list.SetCurrentRow(1);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(title->AsString(), "Beta");
    EXPECT_EQ(list.CurrentRow(), 1);
    // No longer current, Alpha is no longer held: the search hides it.
    EXPECT_TRUE(IsRowHidden(list, 0));
    list.SetFilterText("mm");
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(title->AsString(), "Gamma");
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());

    connection.ExecSQL("UPDATE Items SET Format = 'x1' WHERE Title = 'Gamma'");
    ListLink keys(&items, new ListView(&list));
    keys.SetTextField(title);
    keys.SetKeyField(format, "Links.Format");
    items.Close();
    items.Open();
    try {
        keys.List()->Tag(2);
        ADD_FAILURE() << "an unreadable key was read";
    } catch (const DbFinding &error) {
        EXPECT_TRUE(error.Message().startsWith("A value of Links.Format cannot be read ('x1'"))
            << error.Message().toStdString();
    }
}

TEST_F(Bindings, FillLinkNeverMovesTheDataSet)
{
    ListView list;
    FillLink link(&items, &list);
    link.SetTextField(title);
    link.SetDetailField(path);
    link.SetKeyField(id);
    // A hook is given each item with its row and key, and may tag it otherwise.
    link.OnFilledListItem = [](ListLinkItem &item) { item.SetTag(item.Key() * 10 + item.Row()); };
    items.Open();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Tag(2), 32);
    EXPECT_TRUE(RowIcon(list, 0).isNull());
    list.SetCurrentRow(2);
    EXPECT_EQ(items.CurrentRow(), 0);
    items.MoveTo(1);
    EXPECT_EQ(list.CurrentRow(), 2);
}

// A fill link over stored rows only leaves out the row being appended until its post succeeds; a
// refused post keeps it out, a cancel takes it away without a trace.
TEST_F(Bindings, FillLinkOfStoredRowsLeavesOutTheRowBeingAppended)
{
    ListView list;
    FillLink link(&items, &list);
    link.SetTextField(title);
    link.SetKeyField(id);
    link.SetStoredRowsOnly(true);
    items.Open();
    const auto texts = [&list] {
        QStringList all;
        for (int i = 0; i < list.Count(); ++i)
            all << list.Text(i) + "=" + QString::number(list.Tag(i));
        return all;
    };
    const QStringList stored{"Alpha=2", "Beta=1", "Gamma=3"};
    ASSERT_EQ(texts(), stored);

    items.Append();
    title->SetAsString("Delta");
    EXPECT_EQ(texts(), stored);
    connection.ExecSQL("CREATE TRIGGER NoDelta BEFORE INSERT ON Items WHEN new.Title='Delta' "
                       "BEGIN SELECT RAISE(ABORT, 'Delta is refused'); END;");
    EXPECT_THROW(items.Post(), DbError);
    ASSERT_EQ(items.State(), DbDataSetState::Insert);
    EXPECT_EQ(texts(), stored);
    items.Cancel();
    EXPECT_EQ(texts(), stored);

    items.Append();
    title->SetAsString("Epsilon");
    items.Post();
    EXPECT_EQ(texts(), (QStringList{"Alpha=2", "Beta=1", "Gamma=3", "Epsilon=4"}));
}

// The stored rows are the file's records whatever the dataset is doing: a stored row being edited
// stays listed under its key and its stored text, also in a list filled meanwhile, and a row being
// appended is left out from the moment it is appended, before any of its fields is set.
TEST_F(Bindings, FillLinkOfStoredRowsKeepsARowBeingEditedAndLeavesOutAnAppendAtOnce)
{
    const auto linkStored = [this](FillLink &link) {
        link.SetTextField(title);
        link.SetKeyField(id);
        link.SetStoredRowsOnly(true);
    };
    // The keys the list offers, as the list counts its rows and as the view is told of them; a list
    // that counts other than the file's records gives its count alone, as its rows cannot be read.
    const auto keys = [this](const ListView &list) {
        EXPECT_EQ(list.model()->rowCount(), list.Count());
        if (list.Count() != connection.ExecSQLScalar("SELECT COUNT(*) FROM Items").toInt())
            return QList<qint64>{-list.Count()};
        QList<qint64> all;
        for (int i = 0; i < list.Count(); ++i)
            all << list.Tag(i);
        return all;
    };
    const QList<qint64> stored{2, 1, 3}; // Alpha, Beta, Gamma
    ListView list;
    FillLink link(&items, &list);
    linkStored(link);
    items.Open();
    ASSERT_EQ(keys(list), stored);

    items.MoveTo(1); // Beta
    items.Edit();
    EXPECT_EQ(keys(list), stored);
    title->SetAsString("Bravo");
    EXPECT_EQ(keys(list), stored);
    EXPECT_EQ(list.Text(1), "Beta");
    {
        ListView later; // as a picker made while the row is edited
        FillLink laterLink(&items, &later);
        linkStored(laterLink);
        laterLink.Fill();
        ASSERT_EQ(keys(later), stored);
        EXPECT_EQ(later.Text(0), "Alpha");
        EXPECT_EQ(later.Text(1), "Beta");
        EXPECT_EQ(later.Text(2), "Gamma");
    }
    items.Cancel();
    EXPECT_EQ(keys(list), stored);

    items.Append(); // read at once: nothing set yet, so no field change has told the list anything
    ASSERT_EQ(items.State(), DbDataSetState::Insert);
    EXPECT_EQ(keys(list), stored);
    EXPECT_EQ(list.Text(2), "Gamma");
    items.Cancel();
    EXPECT_EQ(keys(list), stored);
}

TEST_F(Bindings, CheckBoxWithTrackWritesEveryClickAndFollowsTheRow)
{
    QCheckBox box;
    ControlLink link(enabled, &box, ControlLink::Write::OnEachChange);
    EXPECT_FALSE(box.isChecked());
    items.Open(); // Alpha, disabled
    EXPECT_FALSE(box.isChecked());
    items.MoveTo(1); // Beta
    EXPECT_TRUE(box.isChecked());

    box.click();
    EXPECT_EQ(items.State(), DbDataSetState::Edit);
    EXPECT_FALSE(enabled->AsBoolean());
    EXPECT_EQ(stored("Enabled", 1).toInt(), 1); // not posted yet
    items.Post();
    EXPECT_EQ(stored("Enabled", 1).toInt(), 0);

    items.Edit();
    enabled->SetAsBoolean(true); // code changes the field: the box follows
    EXPECT_TRUE(box.isChecked());
    items.Cancel();
    EXPECT_FALSE(box.isChecked());

    items.Close();
    EXPECT_FALSE(box.isChecked());
    box.click(); // a closed dataset takes nothing, and nothing fails
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
}

TEST_F(Bindings, LineEditWithoutTrackWritesOnCommitOrWhenToldAndWithTrackOnEveryKey)
{
    QLineEdit edit;
    ControlLink link(path, &edit, ControlLink::Write::OnCommit);
    items.Open();
    EXPECT_EQ(edit.text(), "/a");

    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(path->AsString(), "/a");
    EXPECT_EQ(items.State(), DbDataSetState::Browse);
    ControlLink::ControlChanged(&edit);
    EXPECT_EQ(path->AsString(), "/ax");
    EXPECT_EQ(edit.text(), "/ax");

    QTest::keyClicks(&edit, "y");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(path->AsString(), "/axy");

    QLineEdit tracked;
    ControlLink trackLink(title, &tracked, ControlLink::Write::OnEachChange);
    QTest::keyClicks(&tracked, "Z");
    EXPECT_EQ(title->AsString(), "AlphaZ");
    items.Post();
    EXPECT_EQ(stored("Title", 2).toString(), "AlphaZ");
    EXPECT_EQ(stored("Path", 2).toString(), "/axy");

    ControlLink::ControlChanged(nullptr); // no link: nothing happens
}

// Before a post, every edit without Track inside the window that holds text not yet written gives
// it to its field; edits elsewhere, and edits whose text is already written, are left alone.
TEST_F(Bindings, PendingEditsOfAWindowAreCommittedBeforeAPost)
{
    QWidget window;
    auto *titleEdit = new QLineEdit(&window);
    auto *pathEdit = new QLineEdit(&window);
    QLineEdit elsewhere;
    ControlLink titleLink(title, titleEdit, ControlLink::Write::OnCommit);
    ControlLink pathLink(path, pathEdit, ControlLink::Write::OnCommit);
    ControlLink formatLink(format, &elsewhere, ControlLink::Write::OnCommit);
    items.Open();
    ASSERT_EQ(items.State(), DbDataSetState::Browse);

    // Two edits of one browsing row hold typed text: the first write puts the row into edit state,
    // which must not wipe the text of the second before its turn.
    QTest::keyClicks(titleEdit, "1");
    pathEdit->setText("/set by code");
    QTest::keyClicks(&elsewhere, "x");
    EXPECT_TRUE(titleLink.HasPendingText());
    EXPECT_TRUE(pathLink.HasPendingText());
    ControlLink::CommitPendingEdits(&window);
    EXPECT_EQ(items.State(), DbDataSetState::Edit);
    EXPECT_EQ(title->AsString(), "Alpha1");
    EXPECT_EQ(path->AsString(), "/set by code");
    EXPECT_EQ(format->Text(), "Text");
    EXPECT_FALSE(titleLink.HasPendingText());
    items.Post();
    EXPECT_EQ(stored("Title", 2).toString(), "Alpha1");
    EXPECT_EQ(stored("Path", 2).toString(), "/set by code");
    EXPECT_EQ(stored("Format", 2).toInt(), 7);

    // Nothing pending: the row stays in browse state.
    ControlLink::CommitPendingEdits(&window);
    EXPECT_EQ(items.State(), DbDataSetState::Browse);
}

// A write the field refuses is shown, and the control shows the field's value again.
TEST_F(Bindings, RefusedWriteShowsTheFieldAgain)
{
    QLineEdit edit;
    ControlLink link(id, &edit, ControlLink::Write::OnCommit);
    items.Open();
    ASSERT_EQ(edit.text(), "2");
    QTest::keyClicks(&edit, "5");
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1);
    EXPECT_EQ(edit.text(), "2");
    EXPECT_EQ(id->AsInteger(), 2);
}

TEST_F(Bindings, ComboBoxShowsTheFieldTextAndWritesThroughTheTextSetter)
{
    QComboBox combo;
    combo.addItems({"HTML", "PDF", "Text"});
    combo.setCurrentIndex(-1);
    ComboBoxLink link(format, &combo);
    items.Open(); // Alpha: Format 7
    EXPECT_EQ(combo.currentText(), "Text");
    items.MoveTo(1); // Beta: Format 1
    EXPECT_EQ(combo.currentText(), "PDF");

    combo.setCurrentIndex(0);
    EXPECT_EQ(format->AsInteger(), 0);
    items.Post();
    EXPECT_EQ(stored("Format", 1).toInt(), 0);

    items.MoveTo(0);
    combo.setCurrentIndex(1);
    combo.setCurrentIndex(2); // "Text" writes 2, not the 7 that showed as "Text" before
    items.Post();
    EXPECT_EQ(stored("Format", 2).toInt(), 2);

    items.Close();
    EXPECT_EQ(combo.currentIndex(), -1);
}

// A value another program stored that the control cannot show is not reported at each showing: the
// control shows nothing and the link keeps the conversion error until the row shows a value it can
// show, or the user's choice replaces the value. Until then the stored value is left as it is.
TEST_F(Bindings, AValueTheControlCannotShowIsKeptAsTheLinksUnreadableValue)
{
    connection.ExecSQL("UPDATE Items SET Enabled = 'maybe', Format = 'abc' WHERE Title = 'Alpha'");
    QCheckBox box;
    box.setChecked(true);
    QComboBox combo;
    combo.addItems({"HTML", "PDF", "Text"});
    combo.setCurrentIndex(1);
    ControlLink boxLink(enabled, &box, ControlLink::Write::OnEachChange);
    ComboBoxLink comboLink(format, &combo);
    const struct {
        FieldLink *link;
        const char *error;
        std::function<bool()> showsNothing;
        std::function<void()> choose;
        const char *column;
        int chosen;
    } cases[] = {
        {&boxLink, "'maybe' is not a valid boolean value", [&] { return !box.isChecked(); },
         [&] { box.click(); }, "Enabled", 1},
        {&comboLink, "'abc' is not a valid integer value", [&] { return combo.currentIndex() == -1; },
         [&] { combo.setCurrentIndex(2); }, "Format", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        items.Open(); // Alpha
        EXPECT_EQ(c.link->UnreadableValue(), QString::fromLatin1(c.error));
        EXPECT_TRUE(c.showsNothing());
        items.MoveTo(1); // Beta: shown, nothing kept
        EXPECT_TRUE(c.link->UnreadableValue().isEmpty());
        items.MoveTo(0);
        items.Edit();
        items.Post(); // a post that changes nothing keeps the value
        EXPECT_EQ(c.link->UnreadableValue(), QString::fromLatin1(c.error));
        EXPECT_EQ(stored("typeof(" + QString(c.column) + ")", 2).toString(), "text");

        c.choose();
        EXPECT_TRUE(c.link->UnreadableValue().isEmpty());
        items.Post();
        EXPECT_EQ(stored(c.column, 2).toLongLong(), c.chosen);
        items.Close();
        EXPECT_TRUE(c.link->UnreadableValue().isEmpty());
    }
    EXPECT_TRUE(dialogs.AskedDialogs().isEmpty());
}

// While a row is appended or edited, its item shows the row as filled so far, before any post: the
// title once its edit is committed, and the Enabled picture of the value the insert handler or a
// click set. A cancel shows the stored row again.
TEST_F(Bindings, ItemOfARowBeingAppendedOrEditedShowsItAsFilledSoFar)
{
    ListView list;
    QPixmap tick(16, 16);
    tick.fill(Qt::darkGreen);
    list.SetImages({QIcon(tick)});
    ListLink link(&items, &list);
    linkList(link);
    items.AfterInsert = [this](DbDataSet &) { enabled->SetAsBoolean(true); }; // as the data module does
    QLineEdit titleEdit;
    QCheckBox enabledBox;
    ControlLink titleLink(title, &titleEdit, ControlLink::Write::OnCommit);
    ControlLink enabledLink(enabled, &enabledBox, ControlLink::Write::OnEachChange);
    items.Open();
    // What the view draws for a row: its text and whether a picture shows.
    const auto shown = [&](int row) {
        const QModelIndex index = list.model()->index(row, 0);
        return index.data().toString() +
               (index.data(Qt::DecorationRole).value<QIcon>().isNull() ? "|-" : "|picture");
    };
    const auto typeTitle = [&](const QString &text) {
        titleEdit.selectAll();
        QTest::keyClicks(&titleEdit, text);
        QTest::keyClick(&titleEdit, Qt::Key_Return);
    };

    // The view is told of each change, so the item on the screen is drawn anew as it is filled.
    QSignalSpy changed(link.Rows(), &QAbstractItemModel::dataChanged);
    const auto toldOfRow = [&](int row) {
        const bool told = std::any_of(changed.cbegin(), changed.cend(), [row](const QList<QVariant> &notice) {
            return notice[0].toModelIndex().row() <= row && row <= notice[1].toModelIndex().row();
        });
        changed.clear();
        return told;
    };

    items.Append();
    changed.clear();
    typeTitle("Delta");
    EXPECT_TRUE(toldOfRow(3));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(shown(3), "Delta|picture");
    EXPECT_EQ(list.ImageIndex(3), 0);
    EXPECT_EQ(connection.ExecSQLScalar("SELECT COUNT(*) FROM Items").toInt(), 3); // nothing posted
    items.Cancel();
    EXPECT_EQ(list.Count(), 3);

    items.MoveTo(0); // Alpha, disabled
    ASSERT_EQ(shown(0), "Alpha|-");
    changed.clear();
    enabledBox.click();
    EXPECT_TRUE(toldOfRow(0));
    typeTitle("Alpha2");
    EXPECT_TRUE(toldOfRow(0));
    ASSERT_EQ(items.State(), DbDataSetState::Edit);
    EXPECT_EQ(shown(0), "Alpha2|picture");
    EXPECT_EQ(list.ImageIndex(0), 0);
    EXPECT_EQ(shown(1), "Beta|picture");
    EXPECT_EQ(stored("Title", 2).toString(), "Alpha");
    items.Cancel();
    EXPECT_EQ(shown(0), "Alpha|-");
}

} // namespace
