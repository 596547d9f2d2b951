// Datasets: open with parameters, moving, states, posting by key and by rowid, required fields,
// refused posts, persistent fields, text hooks, events and change notifications.
#include "QStringPrinter.h"
#include "ReadOnlyFile.h"
#include "StatementCounter.h"
#include "TestSupport.h"

#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <db/DbDataSetError.h>
#include <db/DbError.h>
#include <db/DbFinding.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace
{

class DbDataSetTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.db"));
    DbConnection db;
    DbDataSet items;
    DbField *id = nullptr;
    DbField *title = nullptr;
    DbField *flag = nullptr;
    DbField *num = nullptr;
    QStringList events;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.SetDatabase(path);
        db.Open();
        db.ExecSQL(QStringLiteral(
            "CREATE TABLE Items(ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Title TEXT NOT NULL UNIQUE,"
            " Flag BOOL DEFAULT 1, Num INTEGER DEFAULT 7, Hidden TEXT DEFAULT 'h');"
            "INSERT INTO Items(Title, Flag, Num) VALUES ('b', 0, 2), ('a', 1, 1), ('c', NULL, 3), ('x', 1, "
            "9);"
            "CREATE TABLE Opts(A BOOLEAN DEFAULT 1, B TEXT DEFAULT 'dflt');"
            "INSERT INTO Opts(A, B) VALUES (0, 'first'), (1, 'second');"));
        items.SetConnection(&db);
        items.SetSQL(QStringLiteral("SELECT * FROM Items WHERE Num < :Max ORDER BY Title"));
        items.SetParamValue(QStringLiteral("max"), 5);
        id = items.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
        title = items.AddField(QStringLiteral("Title"), DbFieldType::Text, true);
        flag = items.AddField(QStringLiteral("Flag"), DbFieldType::Boolean);
        num = items.AddField(QStringLiteral("Num"), DbFieldType::Integer);
        items.AfterScroll = [this](DbDataSet &d) {
            events << QStringLiteral("scroll %1").arg(d.CurrentRow());
        };
        items.AfterInsert = [this](DbDataSet &) { events << QStringLiteral("insert"); };
    }

    QStringList Titles()
    {
        QStringList titles;
        items.ForEachRow([&](int) { titles << title->AsString(); });
        return titles;
    }
    QVariant Scalar(const QString &sql) { return db.ExecSQLScalar(sql); }
};

TEST_F(DbDataSetTest, OpenReadsTypedRowsWithParametersAndFiresOneScroll)
{
    EXPECT_FALSE(items.Active());
    EXPECT_EQ(items.State(), DbDataSetState::Inactive);
    items.Open();
    EXPECT_EQ(items.State(), DbDataSetState::Browse);
    EXPECT_EQ(items.RecordCount(), 3);
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(items.CurrentRow(), 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("scroll 0")});

    EXPECT_EQ(title->Value(), QVariant(QStringLiteral("a")));
    EXPECT_EQ(flag->Value(), QVariant(true));
    EXPECT_EQ(num->Value(), QVariant(qint64(1)));
    EXPECT_EQ(flag->AsString(), QStringLiteral("True"));
    EXPECT_EQ(items.ShownValue(1, flag), QVariant(false));
    EXPECT_TRUE(items.ShownValue(2, flag).isNull());
    EXPECT_EQ(items.ShownText(2, flag), QString());
    EXPECT_EQ(items.FieldByName(QStringLiteral("title")), title);
    EXPECT_THROW(items.FieldByName(QStringLiteral("Hidden")), DbDataSetError); // not listed: not read

    // Open with the statement and values: positional, in the order of the parameters.
    items.Open(QStringLiteral("SELECT * FROM Items WHERE Num > :Low AND Num < :High ORDER BY Title"), {1, 9});
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(items.ParamValue(QStringLiteral("HIGH")), QVariant(9));

    // An empty result opens without a current row and without a scroll.
    events.clear();
    items.Open(QStringLiteral("SELECT * FROM Items WHERE Num > :Low"), {100});
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_EQ(items.CurrentRow(), -1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(title->Value().isNull());
}

TEST_F(DbDataSetTest, MovingFiresAfterScrollOnlyForRealMoves)
{
    items.Open();
    events.clear();
    items.MoveTo(2);
    items.MoveTo(2); // already there
    items.Next();    // at the end: Eof, no move
    EXPECT_TRUE(items.Eof());
    items.Prior();
    items.First(); // First always scrolls, also when it lands where it was
    items.First();
    items.Last();
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("scroll 2"), QStringLiteral("scroll 1"), QStringLiteral("scroll 0"),
                           QStringLiteral("scroll 0"), QStringLiteral("scroll 2")}));
    EXPECT_THROW(items.MoveTo(3), DbDataSetError);
    EXPECT_THROW(items.MoveTo(-1), DbDataSetError);
}

TEST_F(DbDataSetTest, AppendPostInsertsAssignedFieldsAndReadsTheRowBack)
{
    items.Open();
    items.MoveTo(1);
    events.clear();
    QSignalSpy inserted(&items, &DbDataSet::rowInserted);
    items.Append();
    EXPECT_EQ(items.State(), DbDataSetState::Insert);
    EXPECT_EQ(items.RecordCount(), 4);
    EXPECT_EQ(items.CurrentRow(), 3);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("insert"), QStringLiteral("scroll 3")}));
    EXPECT_TRUE(id->IsNull());

    title->SetValue(QStringLiteral("new"));
    items.Post();
    EXPECT_EQ(items.State(), DbDataSetState::Browse);
    // The key comes back from SQLite, and so do the table's defaults of the columns left alone.
    EXPECT_EQ(id->AsInteger(), 5);
    EXPECT_EQ(flag->Value(), QVariant(true));
    EXPECT_EQ(num->AsInteger(), 7);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Flag || Num || Hidden FROM Items WHERE ID = 5")).toString(),
              QStringLiteral("17h"));
    EXPECT_EQ(items.CurrentRow(), 3); // the posted row stays where it was appended
}

TEST_F(DbDataSetTest, CancelDropsAnAppendedRowAndRestoresAnEdit)
{
    items.Open();
    items.MoveTo(1);
    items.Append();
    title->SetValue(QStringLiteral("dropped"));
    events.clear();
    QSignalSpy removed(&items, &DbDataSet::rowRemoved);
    items.Cancel();
    EXPECT_EQ(items.State(), DbDataSetState::Browse);
    EXPECT_EQ(items.RecordCount(), 3);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(items.CurrentRow(), 1); // back on the row that was current before
    EXPECT_EQ(events, QStringList{QStringLiteral("scroll 1")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items")).toLongLong(), 4);

    items.Edit();
    title->SetValue(QStringLiteral("changed"));
    EXPECT_EQ(title->AsString(), QStringLiteral("changed"));
    items.Cancel();
    EXPECT_EQ(title->AsString(), QStringLiteral("b"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Title = 'b'")).toLongLong(), 1);

    // Cancelling the append into an empty dataset leaves no current row.
    items.Open(QStringLiteral("SELECT * FROM Items WHERE Num > :Low"), {100});
    items.Append();
    items.Cancel();
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_EQ(items.CurrentRow(), -1);
}

// Observers that read every row whenever they are told anything (as a list fill does) see each
// existing row with its own title and key through every step of an append.
TEST_F(DbDataSetTest, AppendNeverShowsOtherRowsThroughTheNewRowsBuffer)
{
    items.Open();
    items.MoveTo(1);
    QList<std::string> seen;
    const auto look = [&] {
        QStringList rows;
        items.ForEachRow([&](int row) {
            if (row < 3)
                rows << QStringLiteral("%1|%2").arg(id->AsInteger()).arg(title->AsString());
        });
        seen << rows.join(QLatin1Char(',')).toStdString();
    };
    QObject::connect(&items, &DbDataSet::stateChanged, &items, look);
    QObject::connect(&items, &DbDataSet::currentRowChanged, &items, look);
    QObject::connect(&items, &DbDataSet::rowInserted, &items, look);
    QObject::connect(&items, &DbDataSet::rowUpdated, &items, look);
    QObject::connect(&items, &DbDataSet::rowRemoved, &items, look);
    const std::string expected = "2|a,1|b,3|c";

    items.Append(); // insert pending
    title->SetValue(QStringLiteral("a"));
    EXPECT_THROW(items.Post(), DbError); // refused: the title exists
    look();
    items.Cancel();
    items.Append();
    title->SetValue(QStringLiteral("new"));
    items.Post();
    look();

    ASSERT_FALSE(seen.isEmpty());
    for (int i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], expected) << "observation " << i;
}

// A row being appended or edited is read as filled so far, by every reader of rows (the row
// visitor, one row, one cell): the typed title and the Enabled value the insert handler or the user
// set, not the stored row, which an append leaves empty and an edit leaves as it was. The other rows
// read as stored, and a cancel shows the stored row again.
TEST_F(DbDataSetTest, RowBeingAppendedOrEditedIsReadFromItsEditBuffer)
{
    items.AfterInsert = [this](DbDataSet &) { flag->SetValue(true); }; // as the data module does
    struct Case {
        const char *name;
        bool append;
        int row;
        QStringList shown;     // every row as "title|flag" while the row is pending
        QStringList cancelled; // and after the cancel
    };
    const Case cases[] = {
        {"append", true, 3, {"a|True", "b|False", "c|", "typed|True"}, {"a|True", "b|False", "c|"}},
        {"edit", false, 1, {"a|True", "typed|True", "c|"}, {"a|True", "b|False", "c|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        items.Close();
        items.Open();
        if (c.append) {
            items.Append();
        } else {
            items.MoveTo(c.row); // 'b', Flag false
            items.Edit();
            flag->SetValue(true);
        }
        title->SetValue(QStringLiteral("typed"));
        ASSERT_EQ(items.CurrentRow(), c.row);

        const auto rows = [&] {
            QStringList seen;
            items.ForEachRow([&](int) { seen << title->AsString() + u'|' + flag->AsString(); });
            return seen;
        };
        EXPECT_EQ(rows(), c.shown);
        QString one;
        items.ReadRow(c.row, [&] { one = title->AsString() + u'|' + flag->AsString(); });
        EXPECT_EQ(one, QStringLiteral("typed|True"));
        EXPECT_EQ(items.ShownText(c.row, title), QStringLiteral("typed"));
        EXPECT_EQ(items.ShownText(c.row, flag), QStringLiteral("True"));
        EXPECT_EQ(items.ShownValue(c.row, title).toString(), QStringLiteral("typed"));
        EXPECT_EQ(items.ShownValue(c.row, flag).toString(), QStringLiteral("true"));
        // Another row read meanwhile is its stored self, and the pending row is still current.
        items.ReadRow(0, [&] { one = title->AsString() + u'|' + flag->AsString(); });
        EXPECT_EQ(one, QStringLiteral("a|True"));
        EXPECT_EQ(title->AsString(), QStringLiteral("typed"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Title = 'typed'")).toLongLong(), 0);

        items.Cancel();
        EXPECT_EQ(rows(), c.cancelled);
    }
}

TEST_F(DbDataSetTest, EditPostUpdatesOnlyChangedFieldsByKey)
{
    items.Open();
    items.MoveTo(1); // 'b', ID 1
    // Another program changes a column this edit leaves alone; the post must keep that change.
    db.ExecSQL(QStringLiteral("UPDATE Items SET Num = 42 WHERE ID = 1"));
    items.Edit();
    EXPECT_EQ(items.State(), DbDataSetState::Edit);
    flag->SetValue(true);
    items.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Flag || '/' || Num FROM Items WHERE ID = 1")).toString(),
              QStringLiteral("1/42"));
    EXPECT_EQ(items.ShownValue(1, flag), QVariant(true));

    // A post that changes nothing writes nothing (checked on a file that refuses writes).
    items.Edit();
    flag->SetValue(true);
    EXPECT_FALSE(items.Modified());
    items.Post();
    EXPECT_EQ(items.State(), DbDataSetState::Browse);

    // Edit posts a pending edit before moving away.
    items.Edit();
    title->SetValue(QStringLiteral("b2"));
    items.MoveTo(0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = 1")).toString(),
              QStringLiteral("b2"));

    // The row was deleted by another program meanwhile: the edit is refused, not dropped silently.
    db.ExecSQL(QStringLiteral("DELETE FROM Items WHERE ID = 2"));
    items.Edit(); // row 0, 'a', ID 2
    title->SetValue(QStringLiteral("a2"));
    EXPECT_THROW(items.Post(), DbFinding);
    EXPECT_EQ(items.State(), DbDataSetState::Edit);
    EXPECT_EQ(title->AsString(), QStringLiteral("a2"));
}

// A table from another tool may declare its key column without PRIMARY KEY and hold two rows with
// one key. An edit or a delete of one of them must not reach its twin: it changes nothing, keeps the
// row as entered, and says why, naming the file.
TEST_F(DbDataSetTest, KeySharedWithAnotherRowChangesNothing)
{
    db.ExecSQL(QStringLiteral(
        "CREATE TABLE Loose(ID INTEGER, Title TEXT, Path TEXT);"
        "INSERT INTO Loose VALUES (5, 'Alpha', '/c/a'), (5, 'Bravo', '/c/b'), (6, 'Solo', '/s');"));
    DbDataSet loose;
    loose.SetConnection(&db);
    loose.SetSQL(QStringLiteral("SELECT * FROM Loose ORDER BY Title"));
    loose.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    DbField *looseTitle = loose.AddField(QStringLiteral("Title"), DbFieldType::Text);
    DbField *loosePath = loose.AddField(QStringLiteral("Path"), DbFieldType::Text);
    loose.Open();
    const auto stored = [&] {
        return Scalar(QStringLiteral("SELECT group_concat(ID || ':' || Title || ':' || Path, ',') FROM "
                                     "(SELECT * FROM Loose ORDER BY Title)"))
            .toString();
    };
    const QString before = stored();
    const QString refused =
        QStringLiteral("Nothing was %1: 2 records of Loose have the key ID = 5, which must "
                       "name one record only.\nFile: ") +
        path;

    loose.First(); // Alpha
    loose.Edit();
    loosePath->SetValue(QStringLiteral("/edited-alpha"));
    try {
        loose.Post();
        ADD_FAILURE() << "post accepted";
    } catch (const DbFinding &error) {
        EXPECT_EQ(error.Message(), refused.arg(QStringLiteral("changed")));
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(loose.State(), DbDataSetState::Edit);
    EXPECT_EQ(loosePath->AsString(), QStringLiteral("/edited-alpha"));
    loose.Cancel();

    loose.MoveTo(1); // Bravo
    try {
        loose.Delete();
        ADD_FAILURE() << "delete accepted";
    } catch (const DbFinding &error) {
        EXPECT_EQ(error.Message(), refused.arg(QStringLiteral("deleted")));
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(loose.RecordCount(), 3);
    EXPECT_EQ(looseTitle->AsString(), QStringLiteral("Bravo"));

    // A key of its own is written as always.
    loose.MoveTo(2); // Solo
    loose.Edit();
    loosePath->SetValue(QStringLiteral("/solo"));
    loose.Post();
    EXPECT_EQ(stored(), QStringLiteral("5:Alpha:/c/a,5:Bravo:/c/b,6:Solo:/solo"));
    loose.Delete();
    EXPECT_EQ(stored(), QStringLiteral("5:Alpha:/c/a,5:Bravo:/c/b"));
}

// Another program writes the file between the editor's read and its post. A field the editor changes
// is written only while the file still holds the value the editor read; otherwise nothing of the post
// is written, the message names the field, the record and the file, the row keeps what was entered,
// and cancelling reads the record again as the file holds it now.
TEST_F(DbDataSetTest, FieldAnotherProgramChangedMeanwhileIsNotWrittenOver)
{
    DbConnection other;
    other.SetDatabase(path);
    other.Open();
    items.Open(); // a (ID 2, Flag 1), b (ID 1, Flag 0), c (ID 3, Flag NULL)
    const auto stored = [&](int key) {
        return Scalar(QStringLiteral("SELECT Title || '/' || ifnull(Flag, 'NULL') || '/' || Num FROM Items "
                                     "WHERE ID = %1")
                          .arg(key))
            .toString();
    };
    const QString changedMeanwhile =
        QStringLiteral("Nothing was changed: another program changed the field %1 "
                       "of the record of Items with ID = %2 in the file after it "
                       "was read here.\nFile: ") +
        path;
    struct Case {
        int row;
        int key;
        const char *otherWrites; // by the other program, after the read
        DbField *field;
        QVariant entered;
        const char *fieldName;
        const char *fileAfter;
    };
    const Case cases[] = {
        {1, 1, "Title = 'b-other'", title, QStringLiteral("b-edit"), "Title", "b-other/0/2"},
        // NULL as read, a value now; and a value as read, NULL now.
        {2, 3, "Flag = 1", flag, false, "Flag", "c/1/3"},
        {0, 2, "Flag = NULL", flag, false, "Flag", "a/NULL/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fieldName);
        items.MoveTo(c.row);
        other.ExecSQL(
            QStringLiteral("UPDATE Items SET %1 WHERE ID = %2").arg(QLatin1String(c.otherWrites)).arg(c.key));
        items.Edit();
        c.field->SetValue(c.entered);
        num->SetValue(8); // a field nobody else changed: not written either
        try {
            items.Post();
            ADD_FAILURE() << "post accepted";
        } catch (const DbFinding &error) {
            EXPECT_EQ(error.Message(), changedMeanwhile.arg(QLatin1String(c.fieldName)).arg(c.key));
        }
        EXPECT_EQ(stored(c.key), QLatin1String(c.fileAfter));
        EXPECT_EQ(items.State(), DbDataSetState::Edit);
        EXPECT_EQ(c.field->Value(), c.entered);
        EXPECT_EQ(num->AsInteger(), 8);

        // Cancelling reads the record again; the same edit then goes through.
        items.Cancel();
        EXPECT_EQ(QStringLiteral("%1/%2/%3")
                      .arg(title->AsString(),
                           flag->IsNull() ? QStringLiteral("NULL") : QString::number(flag->AsInteger()))
                      .arg(num->AsInteger()),
                  QLatin1String(c.fileAfter));
        items.Edit();
        c.field->SetValue(c.entered);
        items.Post();
        EXPECT_EQ(c.field->Value(), c.entered);
    }
    EXPECT_EQ(stored(1), QStringLiteral("b-edit/0/2"));
    EXPECT_EQ(stored(3), QStringLiteral("c/0/3"));
    EXPECT_EQ(stored(2), QStringLiteral("a/0/1"));
}

// After a refused edit the user may type the refused field back as it was read and post: nothing of
// that field is written, yet the row must show the record as the file holds it now (another program's
// value, and whatever else this post wrote), so that the next edit starts from the file, not from
// the stale read.
TEST_F(DbDataSetTest, PostAfterARefusedEditShowsTheRecordAsTheFileHoldsIt)
{
    DbConnection other;
    other.SetDatabase(path);
    other.Open();
    struct Case {
        const char *name;
        qint64 num;            // entered with the title typed back
        const char *fileAfter; // title/num, after the post
    };
    const Case cases[] = {
        {"title typed back alone", 2, "b-other/2"},
        {"title typed back, another field changed", 9, "b-other/9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        items.Close();
        db.ExecSQL(QStringLiteral("UPDATE Items SET Title = 'b', Num = 2 WHERE ID = 1"));
        items.Open();
        items.MoveTo(1); // b (ID 1)
        other.ExecSQL(QStringLiteral("UPDATE Items SET Title = 'b-other' WHERE ID = 1"));
        items.Edit();
        title->SetValue(QStringLiteral("b-edit"));
        EXPECT_THROW(items.Post(), DbFinding);

        QSignalSpy updated(&items, &DbDataSet::rowUpdated);
        title->SetValue(QStringLiteral("b"));
        num->SetValue(c.num);
        items.Post();
        EXPECT_EQ(items.State(), DbDataSetState::Browse);
        EXPECT_EQ(QStringLiteral("%1/%2").arg(title->AsString()).arg(num->AsInteger()),
                  QLatin1String(c.fileAfter));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Title || '/' || Num FROM Items WHERE ID = 1")).toString(),
                  QLatin1String(c.fileAfter));
        EXPECT_FALSE(updated.isEmpty());

        // The next edit starts from the file: it goes through.
        items.Edit();
        title->SetValue(QStringLiteral("b-next"));
        EXPECT_NO_THROW(items.Post());
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = 1")).toString(),
                  QStringLiteral("b-next"));
    }
}

// A number another tool stored in a column without a type reads in a text field as its decimal text,
// and an edit of that field finds the row as stored.
TEST_F(DbDataSetTest, NumberInATextFieldReadsAsItsDecimalTextAndPostsAsStored)
{
    db.ExecSQL(QStringLiteral("CREATE TABLE Loose(ID INTEGER PRIMARY KEY, Name, Num INTEGER)"));
    const qint64 numbers[] = {0, 12, -7, std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min()};
    for (qint64 number : numbers)
        db.ExecSQL(QStringLiteral("INSERT INTO Loose(Name, Num) VALUES (?, 0)"), {number});
    DbDataSet loose;
    loose.SetConnection(&db);
    loose.SetSQL(QStringLiteral("SELECT * FROM Loose ORDER BY ID"));
    loose.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    DbField *name = loose.AddField(QStringLiteral("Name"), DbFieldType::Text);
    loose.AddField(QStringLiteral("Num"), DbFieldType::Integer);
    loose.Open();
    ASSERT_EQ(loose.RecordCount(), int(std::size(numbers)));
    for (int i = 0; i < int(std::size(numbers)); ++i) {
        SCOPED_TRACE(numbers[i]);
        loose.MoveTo(i);
        EXPECT_EQ(name->Value().typeId(), QMetaType::QString);
        EXPECT_EQ(name->Value().toString(), QString::number(numbers[i]));
        loose.Edit();
        name->SetValue(QStringLiteral("n%1").arg(i));
        EXPECT_NO_THROW(loose.Post());
        EXPECT_EQ(
            Scalar(QStringLiteral("SELECT typeof(Name) || ':' || Name FROM Loose WHERE ID = %1").arg(i + 1))
                .toString(),
            QStringLiteral("text:n%1").arg(i));
    }
}

// A value another tool stored in another type than the field reads it in (a text '1' or a real 1.0
// in an integer column, a Boolean kept as 2 or 'True', a number in a text column) is compared as the
// file stores it: the post goes through, and a real change by another program is still caught, also
// a change of letter case in a column that compares without regard to it.
TEST_F(DbDataSetTest, ReadValueIsComparedAsStoredNotAsTheFieldConvertedIt)
{
    db.ExecSQL(
        QStringLiteral("CREATE TABLE Raw(ID INTEGER PRIMARY KEY, IntN, BoolN, IntR REAL, BoolT TEXT, TextN,"
                       " IntI INTEGER, TextC TEXT COLLATE NOCASE)"));
    struct Case {
        const char *column;
        const char *stored; // SQL literal another tool wrote
        QVariant entered;
        const char *fileAfter;             // typeof:value
        const char *otherWrites = nullptr; // SQL literal written after the post; `stored` when null
    };
    const Case cases[] = {
        {"IntN", "'1'", qint64(5), "integer:5"},
        {"IntN", "1.0", qint64(5), "integer:5"},
        {"IntN", "1.5", qint64(5), "integer:5"},
        {"IntN", "' 7 '", qint64(5), "integer:5"},
        {"BoolN", "2", false, "integer:0"},
        {"BoolN", "'True'", false, "integer:0"},
        {"BoolN", "'1'", false, "integer:0"},
        {"IntR", "1.0", qint64(5), "real:5.0"},
        {"BoolT", "'1'", false, "text:0", "'0'"},
        {"TextN", "12", QStringLiteral("x"), "text:x"},
        {"TextN", "2.5", QStringLiteral("x"), "text:x"},
        {"TextN", "x'41'", QStringLiteral("x"), "text:x"},
        {"IntI", "NULL", qint64(5), "integer:5"},
        {"TextC", "'abc'", QStringLiteral("x"), "text:x", "'X1'"}, // letter case only
    };
    DbDataSet raw;
    raw.SetConnection(&db);
    raw.SetSQL(QStringLiteral("SELECT * FROM Raw ORDER BY ID"));
    raw.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    raw.AddField(QStringLiteral("IntN"), DbFieldType::Integer);
    raw.AddField(QStringLiteral("BoolN"), DbFieldType::Boolean);
    raw.AddField(QStringLiteral("IntR"), DbFieldType::Integer);
    raw.AddField(QStringLiteral("BoolT"), DbFieldType::Boolean);
    raw.AddField(QStringLiteral("TextN"), DbFieldType::Text);
    raw.AddField(QStringLiteral("IntI"), DbFieldType::Integer);
    raw.AddField(QStringLiteral("TextC"), DbFieldType::Text);
    for (int i = 0; i < int(std::size(cases)); ++i)
        db.ExecSQL(QStringLiteral("INSERT INTO Raw(ID, %1) VALUES (%2, %3)")
                       .arg(QLatin1String(cases[i].column))
                       .arg(i + 1)
                       .arg(QLatin1String(cases[i].stored)));
    raw.Open();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        const QString column = QLatin1String(c.column);
        const QString inFile =
            QStringLiteral("SELECT typeof(%1) || ':' || %1 FROM Raw WHERE ID = %2").arg(column).arg(i + 1);
        raw.MoveTo(i);
        raw.Edit();
        raw.FieldByName(column)->SetValue(c.entered);
        EXPECT_NO_THROW(raw.Post());
        EXPECT_EQ(Scalar(inFile).toString(), QLatin1String(c.fileAfter));
        // What this dataset wrote itself is what the next edit starts from.
        const auto another = [&](int k) {
            switch (c.entered.typeId()) {
            case QMetaType::Bool:
                return QVariant(k % 2 == 1);
            case QMetaType::LongLong:
                return QVariant(qint64(5 + k));
            default:
                return QVariant(QStringLiteral("x%1").arg(k));
            }
        };
        raw.Edit();
        raw.FieldByName(column)->SetValue(another(1));
        EXPECT_NO_THROW(raw.Post());
        EXPECT_NE(Scalar(inFile).toString(), QLatin1String(c.fileAfter));

        // Another program writes the column again: the next edit of it is refused.
        db.ExecSQL(QStringLiteral("UPDATE Raw SET %1 = %2 WHERE ID = %3")
                       .arg(column, QLatin1String(c.otherWrites ? c.otherWrites : c.stored))
                       .arg(i + 1));
        const QString before = Scalar(inFile).toString();
        raw.Edit();
        raw.FieldByName(column)->SetValue(another(2));
        EXPECT_THROW(raw.Post(), DbFinding);
        EXPECT_EQ(Scalar(inFile).toString(), before);
        raw.Cancel();
    }

    // The stored forms follow their rows when a row before them goes: the real 1.5 of ID 3 is not
    // taken for the text ' 7 ' of ID 4.
    raw.First();
    raw.Delete();
    raw.MoveTo(2);
    ASSERT_EQ(raw.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    raw.Edit();
    raw.FieldByName(QStringLiteral("IntN"))->SetValue(qint64(9));
    EXPECT_NO_THROW(raw.Post());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IntN FROM Raw WHERE ID = 4")).toLongLong(), 9);
}

// The stored forms belong to the rows one opening read: reopened, the dataset keeps none of them, so
// a row read next in the same place, or the same row now stored as its field reads it, is edited
// without a refusal nobody caused.
TEST_F(DbDataSetTest, StoredFormsAreReadAgainWhenTheDatasetIsReopened)
{
    db.ExecSQL(QStringLiteral("CREATE TABLE Raw(ID INTEGER PRIMARY KEY, IntN, BoolN);"
                              "INSERT INTO Raw VALUES (1, '1', 'True'), (2, 5, 1);"));
    DbDataSet raw;
    raw.SetConnection(&db);
    raw.SetSQL(QStringLiteral("SELECT * FROM Raw WHERE ID >= :First ORDER BY ID"));
    raw.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    DbField *intN = raw.AddField(QStringLiteral("IntN"), DbFieldType::Integer);
    DbField *boolN = raw.AddField(QStringLiteral("BoolN"), DbFieldType::Boolean);
    struct Case {
        const char *name;
        int first;               // the first ID the reopened dataset reads
        const char *otherWrites; // run while the dataset is closed
        const char *fileAfter;   // row 0 in the file after the edit
    };
    const Case cases[] = {
        {"another row read in the same place", 2, "", "2|6|0"},
        {"the same row stored as read", 1, "UPDATE Raw SET IntN = 1, BoolN = 1 WHERE ID = 1", "1|6|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.ExecSQL(QStringLiteral("UPDATE Raw SET IntN = '1', BoolN = 'True' WHERE ID = 1"));
        raw.SetParamValue(QStringLiteral("First"), 1);
        raw.Open();
        ASSERT_EQ(intN->Value(), QVariant(qint64(1))); // read from the text '1'
        raw.Close();
        db.ExecSQL(QLatin1String(c.otherWrites));
        raw.SetParamValue(QStringLiteral("First"), c.first);
        raw.Open();
        raw.Edit();
        intN->SetValue(qint64(6));
        boolN->SetValue(false);
        EXPECT_NO_THROW(raw.Post());
        EXPECT_EQ(raw.State(), DbDataSetState::Browse);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ID || '|' || IntN || '|' || BoolN FROM Raw WHERE ID = %1")
                             .arg(c.first))
                      .toString(),
                  QLatin1String(c.fileAfter));
        raw.Close();
    }
}

// Two editors on one file, each with a connection of its own, change different fields of one record:
// both changes reach the file. The second to change a field the first changed meanwhile is refused.
TEST_F(DbDataSetTest, EditsOfDifferentFieldsByTwoConnectionsBothReachTheFile)
{
    DbConnection otherDb;
    otherDb.SetDatabase(path);
    otherDb.Open();
    DbDataSet other;
    other.SetConnection(&otherDb);
    other.SetSQL(items.SQL());
    other.SetParamValue(QStringLiteral("Max"), 5);
    other.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    DbField *otherTitle = other.AddField(QStringLiteral("Title"), DbFieldType::Text, true);
    DbField *otherFlag = other.AddField(QStringLiteral("Flag"), DbFieldType::Boolean);
    other.AddField(QStringLiteral("Num"), DbFieldType::Integer);
    items.Open();
    other.Open();
    items.MoveTo(1); // b, ID 1
    other.MoveTo(1);

    items.Edit();
    title->SetValue(QStringLiteral("b-here"));
    other.Edit();
    otherFlag->SetValue(true);
    num->SetValue(4);
    items.Post();
    other.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Title || '/' || Flag || '/' || Num FROM Items WHERE ID = 1"))
                  .toString(),
              QStringLiteral("b-here/1/4"));

    other.Edit();
    otherTitle->SetValue(QStringLiteral("b-there"));
    EXPECT_THROW(other.Post(), DbFinding);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = 1")).toString(),
              QStringLiteral("b-here"));
}

// An update that changes no row says which of its causes it met, naming the record and the file:
// the record is gone, or its key is empty (the key's twins are told above).
TEST_F(DbDataSetTest, UpdateThatChangesNoRowSaysWhy)
{
    db.ExecSQL(QStringLiteral("CREATE TABLE Loose(ID INTEGER, Title TEXT);"
                              "INSERT INTO Loose VALUES (NULL, 'Keyless'), (6, 'Solo');"));
    DbDataSet loose;
    loose.SetConnection(&db);
    loose.SetSQL(QStringLiteral("SELECT * FROM Loose ORDER BY Title"));
    loose.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    DbField *looseTitle = loose.AddField(QStringLiteral("Title"), DbFieldType::Text);
    loose.Open();
    DbDataSet opts;
    opts.SetConnection(&db);
    opts.SetSQL(QStringLiteral("SELECT * FROM Opts"));
    DbField *b = opts.AddField(QStringLiteral("B"), DbFieldType::Text);
    opts.Open();
    items.Open();
    db.ExecSQL(
        QStringLiteral("DELETE FROM Items WHERE ID = 2; DELETE FROM Loose WHERE ID = 6; DELETE FROM Opts"));

    struct Case {
        DbDataSet *dataSet;
        int row;
        DbField *field;
        const char *message;
    };
    const Case cases[] = {
        {&items, 0, title,
         "Nothing was changed: the file no longer holds the record of Items with ID = 2; another program "
         "deleted it or changed its key ID."},
        {&loose, 1, looseTitle,
         "Nothing was changed: the file no longer holds the record of Loose with ID = 6; another program "
         "deleted it or changed its key ID."},
        {&opts, 0, b,
         "Nothing was changed: the file no longer holds the record of Opts; another program deleted it."},
        {&loose, 0, looseTitle,
         "Nothing was changed: the record of Loose has no value in its key ID, by which a record is found in "
         "the file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        c.dataSet->MoveTo(c.row);
        c.dataSet->Edit();
        c.field->SetValue(QStringLiteral("edited"));
        try {
            c.dataSet->Post();
            ADD_FAILURE() << "post accepted";
        } catch (const DbFinding &error) {
            EXPECT_EQ(error.Message(), QLatin1String(c.message) + QStringLiteral("\nFile: ") + path);
        }
        EXPECT_EQ(c.dataSet->State(), DbDataSetState::Edit);
        c.dataSet->Cancel();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Loose WHERE Title = 'edited'")).toInt(), 0);
}

// A table from another tool may declare its key as a plain INTEGER column, which SQLite does not fill
// in. A record added to it gets the key one above the largest, so it can be found again to be edited
// and deleted; a table whose key is SQLite's row key keeps SQLite's key, never reused after a delete.
TEST_F(DbDataSetTest, RecordAddedToATableWhoseKeyIsNoRowKeyGetsTheNextKey)
{
    db.ExecSQL(
        QStringLiteral("CREATE TABLE Loose(ID INTEGER, Title TEXT); CREATE TABLE Empty(ID INT PRIMARY KEY, "
                       "Title TEXT); INSERT INTO Loose VALUES (5, 'Alpha'), (6, 'Solo');"));
    for (const char *table : {"Loose", "Empty"}) {
        SCOPED_TRACE(table);
        DbDataSet loose;
        loose.SetConnection(&db);
        loose.SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY Title").arg(QLatin1String(table)));
        DbField *key = loose.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
        DbField *looseTitle = loose.AddField(QStringLiteral("Title"), DbFieldType::Text);
        loose.Open();
        const qint64 expected = QLatin1String(table) == QLatin1String("Loose") ? 7 : 1;
        const auto stored = [&] {
            return Scalar(
                       QStringLiteral("SELECT group_concat(ifnull(ID, 'NULL') || ':' || Title, ',') FROM "
                                      "(SELECT * FROM %1 WHERE ID IS NOT 5 AND ID IS NOT 6 ORDER BY Title)")
                           .arg(QLatin1String(table)))
                .toString();
        };
        loose.Append();
        looseTitle->SetValue(QStringLiteral("Delta"));
        loose.Post();
        EXPECT_EQ(key->Value(), QVariant(expected));
        EXPECT_EQ(stored(), QStringLiteral("%1:Delta").arg(expected));

        loose.Edit();
        looseTitle->SetValue(QStringLiteral("Delta2"));
        loose.Post();
        EXPECT_EQ(stored(), QStringLiteral("%1:Delta2").arg(expected));
        loose.Delete();
        EXPECT_EQ(stored(), QString());
    }

    items.Open(); // IDs 1 to 4; 4 ('x') is deleted first
    db.ExecSQL(QStringLiteral("DELETE FROM Items WHERE ID = 4"));
    items.Append();
    title->SetValue(QStringLiteral("y"));
    items.Post();
    EXPECT_EQ(id->Value(), QVariant(qint64(5)));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ID FROM Items WHERE Title = 'y'")).toLongLong(), 5);
}

// The next key is taken among the integer keys only: a text key ranks above every number and would
// give a twin of an integer key, and one above the largest integer there is would be stored as a
// real. A table without rowid has no row key, even one declared INTEGER PRIMARY KEY (its new row is
// read back by its key), nor has a key declared INTEGER PRIMARY KEY DESC. Where no integer is left above the
// largest key, the add is refused with the table and the file, and the typed record stays pending.
TEST_F(DbDataSetTest, AddedKeyIsTheIntegerAboveTheLargestIntegerKey)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        const char *name;
        const char *schema; // table T(ID, Title), with its rows
        qint64 added;       // 0: refused
    };
    const Case cases[] = {
        {"text key among integer keys",
         "CREATE TABLE T(ID, Title); INSERT INTO T VALUES (3, 'c'), (4, 'd'), ('2', 'b');", 5},
        {"text key only", "CREATE TABLE T(ID, Title); INSERT INTO T VALUES ('9', 'b');", 1},
        {"one below the largest integer",
         "CREATE TABLE T(ID INTEGER, Title); INSERT INTO T VALUES (9223372036854775806, 'b');", largest},
        {"without rowid",
         "CREATE TABLE T(ID INTEGER PRIMARY KEY, Title) WITHOUT ROWID; INSERT INTO T VALUES (5, 'b');"
         // Another table's insert leaves a rowid behind that is no key of T.
         "INSERT INTO Opts(A, B) VALUES (1, 'third');",
         6},
        {"INTEGER PRIMARY KEY DESC, kept in an index of its own",
         "CREATE TABLE T(ID INTEGER PRIMARY KEY DESC, Title); INSERT INTO T VALUES (5, 'b');", 6},
        {"largest integer",
         "CREATE TABLE T(ID INTEGER, Title); INSERT INTO T VALUES (9223372036854775807, 'b');", 0},
        {"largest integer without rowid",
         "CREATE TABLE T(ID INTEGER PRIMARY KEY, Title) WITHOUT ROWID; INSERT INTO T VALUES "
         "(9223372036854775807, 'b');",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS T; ") + QLatin1String(c.schema));
        const QVariant before = Scalar(QStringLiteral("SELECT group_concat(typeof(ID) || ':' || ID) FROM T"));
        DbDataSet t;
        t.SetConnection(&db);
        t.SetSQL(QStringLiteral("SELECT * FROM T ORDER BY Title"));
        DbField *key = t.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
        DbField *tTitle = t.AddField(QStringLiteral("Title"), DbFieldType::Text);
        t.Open();
        t.Append();
        tTitle->SetValue(QStringLiteral("new"));
        if (c.added == 0) {
            try {
                t.Post();
                ADD_FAILURE() << "the add was not refused";
            } catch (const DbFinding &error) {
                EXPECT_EQ(
                    error.Message(),
                    QStringLiteral("Nothing was added: the key ID of T already holds the largest integer, "
                                   "9223372036854775807, so no key is left for a new record.\nFile: ") +
                        path);
            }
            EXPECT_EQ(t.State(), DbDataSetState::Insert);
            EXPECT_EQ(tTitle->AsString(), QStringLiteral("new"));
            EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(typeof(ID) || ':' || ID) FROM T")), before);
            t.Cancel();
            continue;
        }
        EXPECT_NO_THROW(t.Post());
        if (t.State() != DbDataSetState::Browse)
            continue;
        EXPECT_EQ(key->Value(), QVariant(c.added));
        EXPECT_EQ(
            Scalar(QStringLiteral("SELECT typeof(ID) || ':' || ID FROM T WHERE Title = 'new'")).toString(),
            QStringLiteral("integer:%1").arg(c.added));
        // The key names the new record alone: it can be changed and deleted.
        t.Edit();
        tTitle->SetValue(QStringLiteral("renamed"));
        EXPECT_NO_THROW(t.Post());
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Title FROM T WHERE ID = %1").arg(c.added)).toString(),
                  QStringLiteral("renamed"));
        EXPECT_NO_THROW(t.Delete());
        EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(typeof(ID) || ':' || ID) FROM T")), before);
    }
}

// Whether the key is SQLite's row key is learned once per open of the dataset: a run of adds asks
// once, at the first, and a reopened dataset asks again.
TEST_F(DbDataSetTest, KeyFactsAreLearnedOncePerOpen)
{
    db.ExecSQL(QStringLiteral("CREATE TABLE T(ID INTEGER, Title); INSERT INTO T VALUES (1, 'a');"));
    DbDataSet t;
    t.SetConnection(&db);
    t.SetSQL(QStringLiteral("SELECT * FROM T ORDER BY Title"));
    t.AddField(QStringLiteral("ID"), DbFieldType::AutoInc);
    DbField *tTitle = t.AddField(QStringLiteral("Title"), DbFieldType::Text);
    const auto add = [&](int n) {
        const StatementCounter counter(db.Handle());
        t.Append();
        tTitle->SetValue(QStringLiteral("new%1").arg(n));
        t.Post();
        return counter.Statements();
    };
    t.Open();
    const int first = add(1);
    const int second = add(2);
    EXPECT_EQ(add(3), second);
    EXPECT_GT(first, second); // the first add asks
    t.Close();
    t.Open();
    EXPECT_EQ(add(4), first);
    EXPECT_EQ(add(5), second);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(ID || ':' || Title, ',') FROM T")).toString(),
              QStringLiteral("1:a,2:new1,3:new2,4:new3,5:new4,6:new5"));
}

TEST_F(DbDataSetTest, TableWithoutKeyIsUpdatedByRowid)
{
    DbDataSet opts;
    opts.SetConnection(&db);
    opts.SetSQL(QStringLiteral("SELECT * FROM Opts"));
    DbField *a = opts.AddField(QStringLiteral("A"), DbFieldType::Boolean);
    DbField *b = opts.AddField(QStringLiteral("B"), DbFieldType::Text);
    opts.Open();
    ASSERT_EQ(opts.RecordCount(), 2);
    opts.MoveTo(1);
    opts.Edit();
    a->SetValue(false);
    opts.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(A || B, ',') FROM Opts")).toString(),
              QStringLiteral("0first,0second"));

    // Appending with nothing assigned writes a row of defaults, read back.
    opts.Append();
    opts.Post();
    EXPECT_EQ(a->Value(), QVariant(true));
    EXPECT_EQ(b->AsString(), QStringLiteral("dflt"));
    EXPECT_EQ(opts.RowId(2), 3);
}

TEST_F(DbDataSetTest, DeleteRemovesTheRowByKeyOrRowidAndMovesOn)
{
    items.Open(); // a (ID 2), b (ID 1), c (ID 3)
    items.MoveTo(1);
    events.clear();
    items.Delete();
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(items.CurrentRow(), 1); // the row after the deleted one
    EXPECT_EQ(title->AsString(), QStringLiteral("c"));
    EXPECT_EQ(events, QStringList{QStringLiteral("scroll 1")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE ID = 1")).toLongLong(), 0);
    items.Delete(); // the last row: the one before becomes current
    EXPECT_EQ(title->AsString(), QStringLiteral("a"));

    DbDataSet opts;
    opts.SetConnection(&db);
    opts.SetSQL(QStringLiteral("SELECT * FROM Opts"));
    opts.AddField(QStringLiteral("B"), DbFieldType::Text);
    opts.Open();
    opts.Delete();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(B) FROM Opts")).toString(),
              QStringLiteral("second"));
}

TEST_F(DbDataSetTest, RequiredFieldRefusesPostNamingTheField)
{
    items.Open();
    items.Append();
    num->SetValue(3);
    try {
        items.Post();
        FAIL() << "post accepted";
    } catch (const DbDataSetError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'Title' must have a value"));
    }
    EXPECT_EQ(items.State(), DbDataSetState::Insert);
    EXPECT_EQ(num->AsInteger(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items")).toLongLong(), 4);
}

TEST_F(DbDataSetTest, PostRefusedByConstraintKeepsStateAndValues)
{
    items.Open();
    items.Append();
    title->SetValue(QStringLiteral("a")); // taken
    num->SetValue(4);
    try {
        items.Post();
        FAIL() << "post accepted";
    } catch (const DbError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("UNIQUE constraint failed: Items.Title"));
    }
    EXPECT_EQ(items.State(), DbDataSetState::Insert);
    EXPECT_EQ(title->AsString(), QStringLiteral("a"));
    EXPECT_EQ(num->AsInteger(), 4);

    title->SetValue(QStringLiteral("d"));
    items.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Num FROM Items WHERE Title = 'd'")).toLongLong(), 4);

    items.MoveTo(0);
    items.Edit();
    title->SetValue(QStringLiteral("c"));
    EXPECT_THROW(items.Post(), DbError);
    EXPECT_EQ(items.State(), DbDataSetState::Edit);
    EXPECT_EQ(title->AsString(), QStringLiteral("c"));
}

TEST_F(DbDataSetTest, ListedColumnMissingOrBadStatementFailsOpen)
{
    const struct {
        const char *sql;
        const char *message;
    } cases[] = {
        {"SELECT ID, Title, Flag FROM Items", "no such column: Num"},
        {"SELECT * FROM NoSuchTable", "no such table: NoSuchTable"},
        {"SELEC * FROM Items", "near \"SELEC\": syntax error"},
    };
    for (const auto &c : cases) {
        items.SetSQL(QString::fromLatin1(c.sql));
        try {
            items.Open();
            ADD_FAILURE() << c.sql;
        } catch (const DbError &error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.message)) << c.sql;
        }
        EXPECT_FALSE(items.Active()) << c.sql;
    }
}

TEST_F(DbDataSetTest, ReadOnlyFileOpensAndTheFirstWritingPostFails)
{
    items.Close();
    db.Close();
    testsupport::ReadOnlyFile readOnly(path);
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make a file read-only here";
    db.Open();
    items.Open();
    items.Edit();
    flag->SetValue(true); // unchanged: nothing to write
    items.Post();
    items.Edit();
    flag->SetValue(false);
    try {
        items.Post();
        FAIL() << "post accepted";
    } catch (const DbError &error) {
        EXPECT_EQ(error.Message(),
                  "attempt to write a readonly database (" + readOnly.reason() + ")\nFile: " + path);
    }
    EXPECT_EQ(items.State(), DbDataSetState::Edit);
    EXPECT_EQ(flag->Value(), QVariant(false));
}

TEST_F(DbDataSetTest, NotificationsTellObserversWhatChanged)
{
    QSignalSpy reset(&items, &DbDataSet::rowsReset);
    QSignalSpy current(&items, &DbDataSet::currentRowChanged);
    QSignalSpy state(&items, &DbDataSet::stateChanged);
    QSignalSpy value(&items, &DbDataSet::fieldValueChanged);
    QSignalSpy updated(&items, &DbDataSet::rowUpdated);

    items.Open();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(current.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(state.takeFirst().at(0).value<DbDataSetState>(), DbDataSetState::Browse);

    items.Edit();
    title->SetValue(QStringLiteral("z"));
    title->SetValue(QStringLiteral("z")); // same value: told once
    EXPECT_EQ(value.count(), 1);
    EXPECT_EQ(value.at(0).at(0).value<DbField *>(), title);
    items.Post();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(state.count(), 2); // Edit, Browse

    db.Close(); // closing the connection closes its datasets
    EXPECT_FALSE(items.Active());
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(current.takeLast().at(0).toInt(), -1);
}

TEST_F(DbDataSetTest, FieldsConvertTextAndCallTheTextHooks)
{
    items.Open();
    EXPECT_THROW(title->SetValue(QStringLiteral("no")), DbDataSetError); // browse state
    items.Edit();
    EXPECT_THROW(id->SetValue(99), DbDataSetError); // the key is read-only

    flag->SetText(QStringLiteral("False"));
    EXPECT_EQ(flag->Value(), QVariant(false));
    num->SetText(QStringLiteral(" 12 "));
    EXPECT_EQ(num->Value(), QVariant(qint64(12)));
    num->SetText(QString());
    EXPECT_TRUE(num->IsNull());
    try {
        num->SetText(QStringLiteral("12a"));
        FAIL();
    } catch (const EConvertError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("'12a' is not a valid integer value"));
    }
    EXPECT_THROW(flag->SetText(QStringLiteral("yes")), EConvertError);

    num->OnGetText = [](DbField &f, QString &text, bool display) {
        text = (display ? QStringLiteral("#") : QString()) + QString::number(f.AsInteger());
    };
    num->OnSetText = [](DbField &f, const QString &text) { f.SetAsInteger(text.size()); };
    num->SetText(QStringLiteral("four"));
    EXPECT_EQ(num->AsInteger(), 4);
    EXPECT_EQ(num->Text(), QStringLiteral("4"));
    EXPECT_EQ(num->DisplayText(), QStringLiteral("#4"));
    EXPECT_EQ(items.ShownText(1, num), QStringLiteral("#2")); // another row, through the same hook
    items.Cancel();
}

// A real number in an integer column is that integer only within the 64-bit range; beyond it (or
// NaN) it is a bad value like a text that is no number: kept as stored, refused when read as an
// integer, and not written back by a post that leaves it alone.
TEST_F(DbDataSetTest, RealsOutsideTheIntegerRangeAreConversionErrors)
{
    const struct {
        const char *stored; // SQL literal of a REAL
        bool fits;
        qint64 integer;
        const char *text;
    } cases[] = {
        {"1e300", false, 0, "1e+300"},
        {"-1e300", false, 0, "-1e+300"},
        {"9.3e18", false, 0, "9.3e+18"},
        {"9223372036854775808.0", false, 0, "9223372036854776000"}, // 2^63, one past the largest
        {"-9223372036854775808.0", true, std::numeric_limits<qint64>::min(), nullptr},
        {"4096.5", true, 4096, nullptr},
        {"-2.75", true, -2, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        db.ExecSQL(QStringLiteral("DELETE FROM Items; INSERT INTO Items(ID, Title, Num) VALUES (1, 'r', %1);")
                       .arg(QLatin1String(c.stored)));
        ASSERT_EQ(Scalar(QStringLiteral("SELECT typeof(Num) FROM Items")).toString(), QStringLiteral("real"));
        items.Close();
        items.Open(QStringLiteral("SELECT * FROM Items"), {});
        ASSERT_EQ(items.RecordCount(), 1);
        if (c.fits) {
            EXPECT_EQ(num->Value(), QVariant(c.integer));
            EXPECT_EQ(num->AsInteger(), c.integer);
            continue;
        }
        EXPECT_EQ(num->Value().typeId(), QMetaType::Double); // kept as stored
        try {
            num->AsInteger();
            ADD_FAILURE() << "read as an integer";
        } catch (const EConvertError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(c.text));
        }
        // An edit of another field writes that field alone; the stored real stays as it was.
        items.Edit();
        title->SetValue(QStringLiteral("r2"));
        items.Post();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Title || '/' || typeof(Num) || '/' || (Num = %1) FROM Items")
                             .arg(QLatin1String(c.stored)))
                      .toString(),
                  QStringLiteral("r2/real/1"));
    }

    // SQLite stores no NaN; a caller may still hand one to the field.
    items.Edit();
    num->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(num->AsInteger(), EConvertError);
    num->SetValue(std::numeric_limits<double>::infinity());
    EXPECT_THROW(num->AsInteger(), EConvertError);
    items.Cancel();
}

TEST_F(DbDataSetTest, RowsReadBackExactlyWhatWasStoredOrEntered)
{
    const QString unicode = QStringLiteral("Ünïcødé – \U0001F600");
    db.ExecSQL(QStringLiteral("INSERT INTO Items(Title, Flag, Num) VALUES (?, 'True', 'n/a')"), {unicode});
    items.Open(QStringLiteral("SELECT * FROM Items WHERE ID > :Low ORDER BY ID"), {4});
    ASSERT_EQ(items.RecordCount(), 1);
    EXPECT_EQ(title->Value(), QVariant(unicode));
    EXPECT_EQ(flag->Value(), QVariant(true));             // a stored text converted by the field
    EXPECT_EQ(num->Value().typeId(), QMetaType::QString); // no number: kept as stored
    EXPECT_EQ(num->Value().toString(), QStringLiteral("n/a"));
    items.Edit();
    EXPECT_FALSE(items.Modified()); // the edit buffer equals the stored row

    // Values entered by the user are kept as entered, also those that are no plain number or text.
    title->SetValue(unicode + unicode);
    num->SetValue(QStringLiteral("x"));
    items.Post();
    EXPECT_EQ(items.ShownValue(0, title), QVariant(unicode + unicode));
    EXPECT_EQ(items.ShownValue(0, num), QVariant(QStringLiteral("x")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = 5")).toString(), unicode + unicode);

    // Undeclared fields keep SQLite's own types.
    DbDataSet query;
    query.SetConnection(&db);
    query.Open(QStringLiteral("SELECT 1 AS I, 2.5 AS D, 'ü' AS T, x'00ff' AS B, NULL AS N, :P AS P"), {true});
    const QList<DbField *> &f = query.Fields();
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f[0]->Value(), QVariant(qint64(1)));
    EXPECT_EQ(f[1]->Value(), QVariant(2.5));
    EXPECT_EQ(f[2]->Value(), QVariant(QStringLiteral("ü")));
    EXPECT_EQ(f[3]->Value(), QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_FALSE(f[4]->Value().isValid());
    EXPECT_EQ(f[5]->Value(), QVariant(qint64(1))); // a bound bool is stored as 1
}

TEST_F(DbDataSetTest, ManyRowsAndLongTextsReadBackAcrossReopensAndRemovals)
{
    // Enough rows and text to fill many of the store's blocks, one text longer than a block, and a
    // reopen that reuses the blocks with other rows.
    const QString longText(700 * 1024, u'L');
    db.ExecSQL(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 60009)"
                       " INSERT INTO Items(Title, Num) SELECT printf('title %06d', i), i FROM n"));
    db.ExecSQL(QStringLiteral("UPDATE Items SET Title = ? WHERE Num = 30000"), {longText});
    items.Open(QStringLiteral("SELECT * FROM Items WHERE Num >= :Low ORDER BY Num"), {10});
    ASSERT_EQ(items.RecordCount(), 60000);
    const auto check = [&](int row, qint64 number) {
        EXPECT_EQ(items.ShownValue(row, num), QVariant(number)) << row;
        const QString expected =
            number == 30000 ? longText : QStringLiteral("title %1").arg(number, 6, 10, QLatin1Char('0'));
        EXPECT_EQ(items.ShownText(row, title), expected) << row;
    };
    for (int row : {0, 1, 29989, 29990, 29991, 40000, 59999})
        check(row, row + 10);

    items.MoveTo(29990); // the long text
    items.Delete();
    ASSERT_EQ(items.RecordCount(), 59999);
    for (int row : {0, 29989, 29990, 59998})
        check(row, row < 29990 ? row + 10 : row + 11);

    items.Close();
    items.Open(QStringLiteral("SELECT * FROM Items WHERE Num >= :Low ORDER BY Num DESC"), {50000});
    ASSERT_EQ(items.RecordCount(), 10010);
    check(0, 60009);
    check(10009, 50000);
}

TEST_F(DbDataSetTest, RowFailingMidwayLeavesTheDatasetClosedAndEmpty)
{
    // Rows 4, 3 and 2 read; row 1 overflows the integer range while it is stepped.
    const QString failing = QStringLiteral(
        "SELECT ID, Title, Flag, abs(-9223372036854775807 - ID) AS Num FROM Items ORDER BY ID DESC");
    try {
        items.Open(failing, {});
        FAIL();
    } catch (const DbError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("integer overflow"));
    }
    EXPECT_FALSE(items.Active());
    EXPECT_EQ(items.RecordCount(), 0);
    EXPECT_EQ(items.CurrentRow(), -1);

    // The dataset opens normally afterwards, with no row left over from the failed reading; a
    // reopening with fewer rows shows only those.
    items.Open(QStringLiteral("SELECT * FROM Items ORDER BY Title"), {});
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("x")}));
    items.Open(QStringLiteral("SELECT * FROM Items WHERE Num > :Low ORDER BY Title"), {2});
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("c"), QStringLiteral("x")}));
    EXPECT_EQ(num->Value(), QVariant(qint64(3)));
}

TEST_F(DbDataSetTest, DatasetWithoutDeclaredFieldsMakesThemFromTheResult)
{
    DbDataSet query;
    query.SetConnection(&db);
    query.Open(QStringLiteral("SELECT COUNT(ID) AS N, max(Title) FROM Items WHERE Num > :Low"), {1});
    ASSERT_EQ(query.Fields().size(), 2);
    EXPECT_EQ(query.Fields().first()->AsInteger(), 3);
    EXPECT_EQ(query.Fields().at(1)->AsString(), QStringLiteral("x"));

    DbDataSet closed;
    DbConnection notOpen;
    closed.SetConnection(&notOpen);
    EXPECT_THROW(closed.Open(QStringLiteral("SELECT 1"), {}), DbError);
}

} // namespace
