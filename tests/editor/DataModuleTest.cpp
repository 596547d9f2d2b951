// The data module: the schema of a new configuration, opening one, the master-detail chain, the
// defaults of new rows, the report-format text, the counts, bad files and the settings at start.
#include "QStringPrinter.h"
#include "ReadOnlyFile.h"
#include "SqlFile.h"
#include "StatementCounter.h"
#include "TestSupport.h"

#include <ConfigSettings.h>
#include <DataModule.h>
#include <RecordNotStored.h>
#include <db/DbDataSetError.h>
#include <db/DbError.h>
#include <db/DbFinding.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace
{

// Reads a file with plain SQLite, apart from the module under test.
class RawDb
{
public:
    // Each RawDb opens its own DbConnection on the file, separate from the module's, so a check
    // sees what was committed to disk rather than rows buffered in the module's data sets. A
    // temporary RawDb(path) lives only until the end of its statement.
    explicit RawDb(const QString &path) : m_db(new DbConnection)
    {
        m_db->SetDatabase(path);
        m_db->Open();
    }
    // Values bind to the ? placeholders in order, as the sqlite_master lookup in the schema test
    // uses it.
    QVariant Scalar(const QString &sql, const QVariantList &values = {})
    {
        return m_db->ExecSQLScalar(sql, values);
    }
    // Most checks fold a whole column into one string with group_concat, so a single comparison
    // covers both the content and the order of the rows.
    QString Text(const QString &sql) { return Scalar(sql).toString(); }
    qint64 Number(const QString &sql) { return Scalar(sql).toLongLong(); }
    void Exec(const QString &sql) { m_db->ExecSQL(sql); }

private:
    std::unique_ptr<DbConnection> m_db;
};

// The message of the error the body raises: SQLite's by default, or the editor's own findings too
// with Exception.
template <class Error = DbError, class F> QString ErrorOf(F body)
{
    // Only Error and types derived from it are caught. Any other exception leaves ErrorOf and
    // fails the test where it is thrown.
    try {
        body();
    } catch (const Error &error) {
        return error.Message();
    }
    // A body that returns normally yields this marker, so the comparison fails with a readable
    // message instead of passing on an empty string.
    return QStringLiteral("<no error>");
}

// Each test gets a fresh temporary directory and a fresh TDM, so files and global module state
// never carry over from one test to the next.
class DataModuleTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;

    void SetUp() override
    {
        // Constructing a TDM registers it as the global DM. The module is reached through that
        // global, and the settings test checks that it is cleared again on destruction.
        ASSERT_TRUE(dir.isValid());
        dm = std::make_unique<TDM>();
        ASSERT_EQ(DM, dm.get());
    }
    // TearDown runs before the members are destroyed, so the module and its connection are gone
    // before QTemporaryDir removes the directory holding the file.
    void TearDown() override { dm.reset(); }

    // The file is created by the module itself. The schema test shows that CreateConfig leaves no
    // connection open and no data set active afterwards.
    QString NewConfig(const QString &name = QStringLiteral("test.mvcfg"))
    {
        const QString path = dir.filePath(name);
        dm->CreateConfig(path);
        return path;
    }

    // A file from another tool whose CourseID is no PRIMARY KEY, holding Alpha and Bravo under key 5,
    // Solo (6) and Other (7), then what `more` adds.
    QString LooseCoursesConfig(const QString &more)
    {
        const QString path = dir.filePath(QStringLiteral("loose.mvcfg"));
        QString schema = TDM::CreateConfigScript();
        // The replacement must match the schema text exactly. If it stopped matching, the column
        // would keep its primary key and the second row under key 5 would be refused.
        schema.replace(QStringLiteral("[CourseID] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE"),
                       QStringLiteral("[CourseID] INTEGER"));
        testsupport::ExecOnFile(path,
                                schema +
                                    QStringLiteral("INSERT INTO Courses (CourseID, Title) VALUES "
                                                   "(5, 'Alpha'), (5, 'Bravo'), (6, 'Solo'), (7, 'Other');") +
                                    more);
        return path;
    }

    // Divisions Beta (1), Alpha (7), Gamma (9, no groups); groups G2 (1) and G1 (2) of Alpha, H1 (3) of
    // Beta; courses C-b (1), C-a (2), C-c (3); links G1: C-a, C-c; G2: C-b; H1: C-a.
    QString Fixture()
    {
        const QString path = NewConfig();
        // Keys are chosen so that title order differs from key order: Alpha (7) sorts before Beta
        // (1), and G1 (2) before G2 (1). This lets the chain checks tell sorting by title from
        // sorting by key. C-a is disabled and C-c has no path.
        RawDb(path).Exec(QStringLiteral(
            "INSERT INTO Divisions(DivisionID, Title, Path) VALUES (1, 'Beta', '/b'), (7, 'Alpha', '/a'),"
            " (9, 'Gamma', '/g');"
            "INSERT INTO Groups(GroupID, DivisionID, Title, Path) VALUES (1, 7, 'G2', '/g2'), (2, 7, 'G1', "
            "'/g1'),"
            " (3, 1, 'H1', '/h1');"
            "INSERT INTO Courses(CourseID, Enabled, Title, Path) VALUES (1, 1, 'C-b', '/cb'), (2, 0, 'C-a', "
            "'/ca'),"
            " (3, 1, 'C-c', NULL);"
            "INSERT INTO GroupsCourses VALUES (2, 2), (2, 3), (1, 1), (3, 2);"));
        return path;
    }

    // Walks every row with ForEachRow and reads the field at each one, so the field must belong to
    // the same data set. Sorting is for details whose row order is not checked.
    static QStringList Column(DbDataSet *dataSet, DbField *field, bool sorted = false)
    {
        QStringList values;
        dataSet->ForEachRow([&](int) { values << field->AsString(); });
        if (sorted)
            values.sort();
        return values;
    }
    // Returns the index of the last row whose field text equals the value, or -1 when no row
    // matches.
    static int RowOf(DbDataSet *dataSet, DbField *field, const QString &value)
    {
        int found = -1;
        dataSet->ForEachRow([&](int row) {
            if (field->AsString() == value)
                found = row;
        });
        return found;
    }
};

TEST_F(DataModuleTest, NewFileHoldsTheSchemaIndexesAndFirstRows)
{
    const QString path = NewConfig();
    // Creating a configuration does not open it: the connection stays closed and qMain stays
    // inactive.
    EXPECT_FALSE(dm->Connection->Connected());
    EXPECT_FALSE(dm->qMain->Active());
    RawDb raw(path);

    // sqlite_sequence is created by SQLite itself, because at least one table uses AUTOINCREMENT.
    // It is not a statement of the script.
    EXPECT_EQ(raw.Text(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master"
                                      " WHERE type = 'table' ORDER BY name)")),
              QStringLiteral("Apperance,Courses,Divisions,Groups,GroupsCourses,Main,Report,sqlite_sequence"));
    // The condition sql IS NOT NULL leaves out the automatic indexes SQLite builds for UNIQUE and
    // PRIMARY KEY constraints. Only the four declared CREATE INDEX statements remain.
    EXPECT_EQ(
        raw.Text(QStringLiteral("SELECT group_concat(name || ':' || tbl_name, ',') FROM (SELECT * FROM"
                                " sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)")),
        QStringLiteral("IDX_Course_Title:Courses,IDX_Division_Title:Divisions,"
                       "IDX_Group_Course_Group:GroupsCourses,IDX_Group_Title:Groups"));

    // The exact schema text, line breaks and blanks included.
    EXPECT_EQ(
        raw.Text(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Apperance'")),
        QStringLiteral("CREATE TABLE [Apperance](\n    [VisualTheme] NVARCHAR, \n    [Language] CHAR(2))"));
    const QString script = TDM::CreateConfigScript();
    // Together with the hash below, this pins the script's layout. Any change to its text, even in
    // whitespace, fails here.
    EXPECT_EQ(script.count(u'\n'), 63);
    // The reader's file format: the whole script, byte for byte (SHA-256 of its UTF-8 text).
    EXPECT_EQ(QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256).toHex(),
              QByteArray("09044f1ff7e5f801ba80dfeb58a3a2d548f78404595a6ece90e7abbf69515872"));
    EXPECT_TRUE(script.endsWith(QStringLiteral("ON [Groups]([Title]);\n\n\n")));
    int statements = 0;
    // Splitting on ";\n" yields each statement without its semicolon. SQLite stores CREATE text in
    // sqlite_master exactly as written, minus that semicolon, so each piece can be compared to the
    // stored sql.
    for (QString statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        // Pieces that are only whitespace (the blank lines at the end) become empty and are
        // skipped. The rest are cut to start at their first 'C', which drops the line breaks
        // before CREATE.
        statement = statement.trimmed() == QString() ? QString() : statement.mid(statement.indexOf(u'C'));
        if (statement.isEmpty())
            continue;
        ++statements;
        EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql = ?"), {statement})
                      .toInt(),
                  1)
            << statement.toStdString();
    }
    // Eleven statements: the seven tables listed above plus the four declared indexes, each found
    // exactly once in sqlite_master.
    EXPECT_EQ(statements, 11);

    // quote() renders NULL as the text NULL. A plain NULL would turn the whole || chain into NULL,
    // so nullable columns are quoted. The digits read 0,1,1,0,1,1,0,0 for AllowUserRegistration
    // through AllowClearBookHistory, and "/1" shows there is exactly one row.
    EXPECT_EQ(raw.Text(QStringLiteral(
                  "SELECT quote(AutoConfig) || quote(BasePathForCourses) ||"
                  " quote(BasePathForGroups) || AllowUserRegistration || WriteBookHistory ||"
                  " ViewBookHistory || ViewRecentBooks || ViewToolbar || ViewMenu ||"
                  " AllowUpdateBookHistory || AllowClearBookHistory || '/' || count(*) FROM Main")),
              QStringLiteral("1NULLNULL01101100/1"));
    // The Report row holds three zero flags, Format 0 and the folder %USER%, again in exactly one
    // row.
    EXPECT_EQ(raw.Text(QStringLiteral("SELECT AllowExport || AllowPrint || AutoSave || Format || FolderName"
                                      " || '/' || count(*) FROM Report")),
              QStringLiteral("0000%USER%/1"));
    EXPECT_EQ(
        raw.Text(QStringLiteral("SELECT quote(VisualTheme) || Language || '/' || count(*) FROM Apperance")),
        QStringLiteral("NULLRU/1"));
    // The four data tables start empty: their row counts add up to zero.
    EXPECT_EQ(
        raw.Number(QStringLiteral("SELECT (SELECT count(*) FROM Courses) + (SELECT count(*) FROM Divisions)"
                                  " + (SELECT count(*) FROM Groups) + (SELECT count(*) FROM GroupsCourses)")),
        0);

    // Logging is off in this program: nothing is written.
    dm->WriteLog(QStringLiteral("line"));
    // The log file name comes from the global Settings object, which exists while a TDM is alive.
    EXPECT_FALSE(QFileInfo::exists(Settings->LogFileName()));
}

TEST_F(DataModuleTest, TitlesAreUniqueAndDivisionsCascadeToGroupsOnly)
{
    const QString path = Fixture();
    RawDb raw(path);
    const struct {
        const char *sql;
        const char *message;
    } refused[] = {
        {"INSERT INTO Groups(DivisionID, Title, Path) VALUES (1, 'G1', '/x')",
         "UNIQUE constraint failed: Groups.Title"},
        {"INSERT INTO Divisions(Title, Path) VALUES ('Beta', '/x')",
         "UNIQUE constraint failed: Divisions.Title"},
        {"INSERT INTO Courses(Title) VALUES ('C-a')", "UNIQUE constraint failed: Courses.Title"},
        {"INSERT INTO Groups(DivisionID, Title, Path) VALUES (100, 'New', '/x')",
         "FOREIGN KEY constraint failed"},
    };
    // Each statement is refused with SQLite's own message, word for word. The foreign-key refusal
    // on RawDb's connection shows that DbConnection turns foreign keys on, since SQLite leaves
    // them off by default.
    for (const auto &c : refused)
        EXPECT_EQ(ErrorOf([&] { raw.Exec(QString::fromLatin1(c.sql)); }), QString::fromLatin1(c.message))
            << c.sql;
    raw.Exec(
        QStringLiteral("INSERT INTO Courses(Title) VALUES ('G1')")); // a course may share a group's title

    // Deleting Alpha (7) takes its groups G2 and G1 by cascade. All four links remain, including
    // those of groups 1 and 2, so no foreign key on the links table is enforced against Groups.
    raw.Exec(QStringLiteral("DELETE FROM Divisions WHERE DivisionID = 7"));
    EXPECT_EQ(raw.Number(QStringLiteral("SELECT count(*) FROM Groups WHERE DivisionID = 7")), 0);
    EXPECT_EQ(raw.Number(QStringLiteral("SELECT count(*) FROM GroupsCourses")), 4);
}

TEST_F(DataModuleTest, CreateOverExistingConfigurationFailsAndLeavesItAlone)
{
    const QString path = Fixture();
    const QByteArray before = testsupport::readAll(path);
    // The script runs against the existing file and its first CREATE fails. The unchanged bytes
    // show the failed run wrote nothing before the error.
    EXPECT_EQ(ErrorOf([&] { dm->CreateConfig(path); }), QStringLiteral("table [Apperance] already exists"));
    EXPECT_EQ(testsupport::readAll(path), before);
    const QString nowhere = dir.filePath(QStringLiteral("no/such/dir/x.mvcfg"));
    // The module appends the operating system's reason in parentheses and a "File:" line with the
    // path to SQLite's message.
    EXPECT_EQ(ErrorOf([&] { dm->CreateConfig(nowhere); }),
              "unable to open database file (" + qt_error_string(ENOENT) + ")\nFile: " + nowhere);
}

TEST_F(DataModuleTest, OpenConfigOpensInOrderAndLeavesOptionRowsInEdit)
{
    const QString path = Fixture();
    QStringList opened;
    // Records the first time each data set reaches Browse, giving the order in which OpenConfig
    // activates them.
    for (DbDataSet *d : {dm->qMain, dm->qDivision, dm->qGroup, dm->qCourse, dm->qGroupCourses, dm->qReport})
        QObject::connect(d, &DbDataSet::stateChanged, d, [&opened, d](DbDataSetState s) {
            if (s == DbDataSetState::Browse && !opened.contains(d->objectName()))
                opened << d->objectName();
        });
    dm->OpenConfig(path);
    // The details qGroup and qCourse become active before qDivision, and qGroupCourses comes last,
    // after its masters.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("qMain"), QStringLiteral("qReport"),
                                   QStringLiteral("qGroup"), QStringLiteral("qCourse"),
                                   QStringLiteral("qDivision"), QStringLiteral("qGroupCourses")}));
    EXPECT_EQ(dm->Connection->Database(), path);
    // The two option tables are left in Edit, so a change to an option needs only a Post.
    EXPECT_EQ(dm->qMain->State(), DbDataSetState::Edit);
    EXPECT_EQ(dm->qReport->State(), DbDataSetState::Edit);
    for (DbDataSet *d : {dm->qDivision, dm->qGroup, dm->qCourse, dm->qGroupCourses})
        EXPECT_EQ(d->State(), DbDataSetState::Browse) << d->objectName().toStdString();

    // The connection runs with the settings the file relies on.
    RawDb pragmas(path); // a second program may use the file meanwhile (normal locking)
    // These are read on the module's connection while RawDb holds a second one, so the values
    // belong to the connection the module opened.
    EXPECT_EQ(dm->Connection->ExecSQLScalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(dm->Connection->ExecSQLScalar(QStringLiteral("PRAGMA locking_mode")).toString(),
              QStringLiteral("normal"));
    EXPECT_EQ(dm->Connection->ExecSQLScalar(QStringLiteral("PRAGMA synchronous")).toInt(), 1);
    EXPECT_EQ(dm->Connection->ExecSQLScalar(QStringLiteral("PRAGMA journal_mode")).toString(),
              QStringLiteral("delete"));
    EXPECT_EQ(dm->Connection->ExecSQLScalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 10000);

    // The field yields a bool rather than the stored integer 1.
    EXPECT_EQ(dm->qMainAutoConfig->Value(), QVariant(true));
    EXPECT_EQ(dm->qReportFolderName->AsString(), QStringLiteral("%USER%"));
    // Courses come sorted by title: C-a (key 2) comes before C-b (key 1).
    EXPECT_EQ(Column(dm->qCourse, dm->qCourseTitle),
              (QStringList{QStringLiteral("C-a"), QStringLiteral("C-b"), QStringLiteral("C-c")}));
}

TEST_F(DataModuleTest, MasterDetailChainFollowsTheCurrentRows)
{
    dm->OpenConfig(Fixture());
    // The first division is Alpha (key 7), not Beta (key 1), so qDivision is ordered by title.
    EXPECT_EQ(dm->qDivisionTitle->AsString(), QStringLiteral("Alpha"));
    // Only Alpha's groups are listed, by title, and the current row is G1 (key 2), not G2 (key 1).
    EXPECT_EQ(Column(dm->qGroup, dm->qGroupTitle), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    EXPECT_EQ(dm->qGroupTitle->AsString(), QStringLiteral("G1"));
    // G1's links are (2,2) and (2,3), so its courses are C-a and C-c. The titles come through the
    // link set's own fields.
    EXPECT_EQ(Column(dm->qGroupCourses, dm->qGroupCoursesTitle, true),
              (QStringList{QStringLiteral("C-a"), QStringLiteral("C-c")}));
    EXPECT_EQ(Column(dm->qGroupCourses, dm->qGroupCoursesCourseID, true),
              (QStringList{QStringLiteral("2"), QStringLiteral("3")}));

    // Row 1 is the second row, G2, whose only link is to course 1, C-b.
    dm->qGroup->MoveTo(1);
    EXPECT_EQ(Column(dm->qGroupCourses, dm->qGroupCoursesTitle), QStringList{QStringLiteral("C-b")});

    // Beta holds only H1, whose link (3,2) brings C-a with its path /ca.
    dm->qDivision->MoveTo(RowOf(dm->qDivision, dm->qDivisionTitle, QStringLiteral("Beta")));
    EXPECT_EQ(Column(dm->qGroup, dm->qGroupTitle), QStringList{QStringLiteral("H1")});
    EXPECT_EQ(Column(dm->qGroupCourses, dm->qGroupCoursesPath), QStringList{QStringLiteral("/ca")});

    // A division without groups shows no courses of a group either.
    dm->qDivision->MoveTo(RowOf(dm->qDivision, dm->qDivisionTitle, QStringLiteral("Gamma")));
    EXPECT_TRUE(dm->qGroup->IsEmpty());
    EXPECT_TRUE(dm->qGroupCourses->IsEmpty());

    // A course linked twice is listed twice.
    dm->Connection->ExecSQL(QStringLiteral("INSERT INTO GroupsCourses VALUES (3, 2)"));
    dm->qDivision->MoveTo(RowOf(dm->qDivision, dm->qDivisionTitle, QStringLiteral("Beta")));
    EXPECT_EQ(Column(dm->qGroupCourses, dm->qGroupCoursesTitle),
              (QStringList{QStringLiteral("C-a"), QStringLiteral("C-a")}));
}

TEST_F(DataModuleTest, AppendedRowsGetTheirDefaults)
{
    dm->OpenConfig(Fixture());
    ASSERT_EQ(dm->qDivisionDivisionID->AsInteger(), 7);
    // The new group takes the current division's key (7) and Enabled true before anything is
    // typed.
    dm->qGroup->Append();
    EXPECT_EQ(dm->qGroupDivisionID->Value(), QVariant(qint64(7)));
    EXPECT_EQ(dm->qGroupEnabled->Value(), QVariant(true));
    // The group is not posted and has no key, so no link can match it.
    EXPECT_TRUE(dm->qGroupCourses->IsEmpty()); // the new group has no courses
    dm->qGroupTitle->SetValue(QStringLiteral("G3"));
    dm->qGroupPath->SetValue(QStringLiteral("/g3"));
    dm->qGroup->Post();
    // Keys 1 to 3 are used by G2, G1 and H1, so the posted group gets 4.
    EXPECT_EQ(dm->qGroupGroupID->AsInteger(), 4);

    dm->qCourse->Append();
    EXPECT_EQ(dm->qCourseEnabled->Value(), QVariant(true));
    dm->qCourse->Cancel();

    dm->qDivision->Append();
    EXPECT_EQ(dm->qDivisionEnabled->Value(), QVariant(true));
    // The appended division has no key yet, so its group list is empty.
    EXPECT_TRUE(dm->qGroup->IsEmpty()); // a division without a key matches no group
    dm->qGroup->Append();
    // A group appended under the keyless division gets DivisionID 0, not NULL.
    EXPECT_EQ(dm->qGroupDivisionID->Value(), QVariant(qint64(0)));
    dm->qGroup->Cancel();
    dm->qDivision->Cancel();
    // Cancelling both appends returns to Alpha. G3, posted earlier, stays listed, sorted after G1
    // and G2.
    EXPECT_EQ(dm->qDivisionTitle->AsString(), QStringLiteral("Alpha"));
    EXPECT_EQ(Column(dm->qGroup, dm->qGroupTitle),
              (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
}

TEST_F(DataModuleTest, ReportFormatReadsAndWritesAsText)
{
    const QString path = NewConfig();
    const struct {
        const char *stored;
        const char *text;
    } shown[] = {{"0", "HTML"}, {"1", "PDF"}, {"2", "Text"}, {"5", "Text"}, {"-1", "Text"}, {"NULL", "HTML"}};
    for (const auto &c : shown) {
        // The value is written on a separate connection, and the file is opened again, so the
        // module reads it fresh for each case.
        RawDb(path).Exec(QStringLiteral("UPDATE Report SET Format = %1").arg(QString::fromLatin1(c.stored)));
        dm->OpenConfig(path);
        EXPECT_EQ(dm->qReportFormat->Text(), QString::fromLatin1(c.text)) << c.stored;
        EXPECT_EQ(dm->qReportFormat->DisplayText(), QString::fromLatin1(c.text)) << c.stored;
        // Writing the shown text back stores what the text means (5 becomes 2).
        dm->qReportFormat->SetText(dm->qReportFormat->Text());
        // Writing back what is shown stores what it means. For example, stored 5 shows as Text,
        // and setting Text stores 2. NULL shows as HTML and so stores 0.
        EXPECT_EQ(dm->qReportFormat->AsInteger(), QString::fromLatin1(c.text) == u"HTML"  ? 0
                                                  : QString::fromLatin1(c.text) == u"PDF" ? 1
                                                                                          : 2);
    }

    const struct {
        const char *text;
        int stored;
    } written[] = {{"HTML", 0}, {"PDF", 1}, {"pdf", 2}, {"html", 2}, {"", 2}, {"Text", 2}, {" PDF", 2}};
    for (const auto &c : written) {
        dm->qReportFormat->SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(dm->qReportFormat->Value(), QVariant(qint64(c.stored))) << c.text;
    }
    dm->qReportFormat->SetText(QStringLiteral("PDF"));
    // The Post writes to the file, as a separate connection reads back 1.
    dm->qReport->Post();
    EXPECT_EQ(RawDb(path).Number(QStringLiteral("SELECT Format FROM Report")), 1);
}

// A file from another tool may hold two courses under one key (its CourseID is no PRIMARY KEY). A
// delete by key would take both, so the set is refused, with the numbers of keys that are missing
// and of keys that are shared, counted by key and not by row.
TEST_F(DataModuleTest, DeletingASharedKeyIsRefusedWithTrueNumbers)
{
    // Alpha and Bravo share key 5. Solo (6) and Other (7) each have one row.
    const QString path = LooseCoursesConfig(QString());
    dm->OpenConfig(path);
    const QString shared = QStringLiteral("Records to delete share their key with other records: %1 of %2. "
                                          "Nothing was deleted.\nFile: ") +
                           path;
    const QString missing =
        QStringLiteral("Records to delete are missing from the configuration: %1 of %2.\nFile: ") + path;
    const struct {
        TDM::KeyList keys;
        QString message;
    } cases[] = {
        {{5}, shared.arg(1).arg(1)},
        {{5, 5}, shared.arg(1).arg(1)},
        {{6, 5, 7}, shared.arg(1).arg(3)},
        {{5, 99}, missing.arg(1).arg(2)},
        {{99, 98, 5, 6}, missing.arg(2).arg(4)},
    };
    for (const auto &c : cases) {
        // The editor's own findings, not errors of SQLite's.
        EXPECT_EQ(ErrorOf<DbFinding>([&] { dm->DeleteCourses(c.keys); }), c.message) << c.keys.size();
        // After every refusal all four rows are still in the file.
        EXPECT_EQ(
            testsupport::RowsOfFile(
                path,
                QStringLiteral("SELECT group_concat(Title) FROM (SELECT Title FROM Courses ORDER BY Title)")),
            QStringList{"Alpha,Bravo,Other,Solo"});
    }
    // Keys 6 and 7 name one row each, so the delete goes through.
    dm->DeleteCourses({6, 7});
    EXPECT_EQ(testsupport::RowsOfFile(
                  path, QStringLiteral(
                            "SELECT group_concat(Title) FROM (SELECT Title FROM Courses ORDER BY Title)")),
              QStringList{"Alpha,Bravo"});
}

TEST_F(DataModuleTest, CountsOfDependentRowsAndLinks)
{
    const QString path = Fixture();
    // Without an open configuration, counting fails with a database error.
    EXPECT_THROW(dm->GetDependedRecordsCount(detGroups, 2), DbError); // no configuration open
    dm->OpenConfig(path);
    // Two identical links from G1 to C-b are added. H1 is deleted directly, which leaves its link
    // (3,2) behind without a group.
    dm->Connection->ExecSQL(QStringLiteral("INSERT INTO GroupsCourses VALUES (2, 1), (2, 1);"
                                           "DELETE FROM Groups WHERE GroupID = 3;"));
    const struct {
        TDlgEditType kind;
        int id;
        int count;
    } cases[] = {
        {detGroups, 2, 4},  // G1: C-a, C-c and C-b twice
        {detGroups, 99, 0}, // no such group
        {detDivisions, 7, 2}, {detDivisions, 9, 0},
        {detCourses, 2, 2}, // C-a: G1 and the deleted H1 still count
        {detCourses, 3, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dm->GetDependedRecordsCount(c.kind, c.id), c.count) << c.kind << " " << c.id;

    // The first argument is the group and the second the course: (2,1) is G1 with C-b, the link
    // added twice.
    EXPECT_TRUE(dm->IsCourseInGroup(2, 1)); // linked twice
    EXPECT_TRUE(dm->IsCourseInGroup(1, 1));
    // Group 1 (G2) links only to course 1, so course 2 (C-a) is not in it.
    EXPECT_FALSE(dm->IsCourseInGroup(1, 2));
    EXPECT_FALSE(dm->IsCourseInGroup(2, 99));
}

// The set-wise counts answer as the single count does, for every key that names a stored record.
TEST_F(DataModuleTest, CountsOfManyRecordsAtOnceLeaveOutKeysWithoutRecord)
{
    const QString path = Fixture();
    EXPECT_THROW(dm->GetDependedRecordsCounts(detGroups, {2}), DbError); // no configuration open
    dm->OpenConfig(path);
    dm->Connection->ExecSQL(QStringLiteral("INSERT INTO GroupsCourses VALUES (2, 1), (2, 1);"
                                           "DELETE FROM Groups WHERE GroupID = 3;"));
    const struct {
        TDlgEditType kind;
        TDM::KeyList ids;
        QHash<TDM::Key, int> counts;
    } cases[] = {
        {detGroups, {2, 1, 99, 3, 2}, {{2, 4}, {1, 1}}}, // 3 is deleted, 99 never was; 2 asked twice
        {detDivisions, {7, 9, 0}, {{7, 2}, {9, 0}}},
        {detCourses, {3, 2, 1}, {{3, 1}, {2, 2}, {1, 3}}}, // C-a's link to the deleted H1 still counts
        {detCourses, {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dm->GetDependedRecordsCounts(c.kind, c.ids), c.counts) << c.kind << " " << c.ids.size();
        // Each entry matches what the single count returns for the same key.
        for (auto it = c.counts.cbegin(); it != c.counts.cend(); ++it)
            EXPECT_EQ(dm->GetDependedRecordsCount(c.kind, it.key()), it.value());
    }
}

TEST_F(DataModuleTest, DeletingASetTakesWhatEachKindTakesAndRefusesAKeyWithoutRecord)
{
    const QString path = Fixture();
    dm->OpenConfig(path);
    RawDb raw(path);
    // Lists every link as group-course pairs, sorted, so any change to the links shows in one
    // string.
    const auto links = [&raw] {
        return raw.Text(QStringLiteral("SELECT group_concat(g || '-' || c, ',') FROM "
                                       "(SELECT GroupID g, CourseID c FROM GroupsCourses ORDER BY 1, 2)"));
    };
    const auto titles = [&raw](const char *table) {
        return raw.Text(
            QStringLiteral("SELECT group_concat(Title, ',') FROM (SELECT Title FROM %1 ORDER BY 1)")
                .arg(QLatin1String(table)));
    };

    // One key that names no record refuses the whole set before anything goes. That is the editor's
    // own finding, not an error of SQLite's.
    try {
        // Key 42 names no course, so the set is refused although course 2 exists.
        dm->DeleteCourses({2, 42});
        ADD_FAILURE() << "a key that names no course was passed over";
    } catch (const ERecordNotStored &error) {
        EXPECT_EQ(error.Message(),
                  "Records to delete are missing from the configuration: 1 of 2.\nFile: " + path);
    }
    EXPECT_THROW(dm->DeleteGroups({0}), ERecordNotStored);
    // Key 8 names no division. The repeated 1 does not change the outcome.
    EXPECT_THROW(dm->DeleteDivisions({1, 1, 8}), ERecordNotStored);
    // None of the refused calls changed the links or the courses.
    EXPECT_EQ(links(), QStringLiteral("1-1,2-2,2-3,3-2"));
    EXPECT_EQ(titles("Courses"), QStringLiteral("C-a,C-b,C-c"));

    // Deleting C-a also removes its links (2,2) and (3,2).
    dm->DeleteCourses({2, 2}); // a key given twice is one record
    EXPECT_EQ(links(), QStringLiteral("1-1,2-3"));
    EXPECT_EQ(titles("Courses"), QStringLiteral("C-b,C-c"));
    // Deleting G2 (1) keeps its link 1-1, while a course delete takes its links.
    dm->DeleteGroups({1});
    EXPECT_EQ(titles("Groups"), QStringLiteral("G1,H1"));
    EXPECT_EQ(links(), QStringLiteral("1-1,2-3")); // a group leaves its links
    // Divisions 7 and 9 go. The cascade removes G1, which was Alpha's last group.
    dm->DeleteDivisions({7, 9});
    EXPECT_EQ(titles("Divisions"), QStringLiteral("Beta"));
    EXPECT_EQ(titles("Groups"), QStringLiteral("H1")); // the cascade took G1
    // An empty key list deletes nothing and raises no error.
    dm->DeleteCourses({});
    EXPECT_EQ(titles("Courses"), QStringLiteral("C-b,C-c"));
}

TEST_F(DataModuleTest, LinksOfAGroupAreFoundWrittenAndRemovedAsASet)
{
    const QString path = Fixture();
    dm->OpenConfig(path);
    RawDb raw(path);
    // G1 now links to C-a twice.
    raw.Exec(QStringLiteral("INSERT INTO GroupsCourses VALUES (2, 2)")); // G1 - C-a twice
    // The result is the subset of the given keys that the group links to, as a set, so the double
    // C-a link gives one entry. 99 and the unlinked 1 are left out.
    EXPECT_EQ(dm->CoursesInGroup(2, {1, 2, 3, 99}), (QSet<TDM::Key>{2, 3}));
    EXPECT_EQ(dm->CoursesInGroup(2, {}), QSet<TDM::Key>{});

    // The links are written in the order given, after G2's existing link to course 1.
    dm->LinkCoursesToGroup(1, {3, 2});
    EXPECT_EQ(
        raw.Text(QStringLiteral("SELECT group_concat(CourseID, ',') FROM "
                                "(SELECT CourseID FROM GroupsCourses WHERE GroupID = 1 ORDER BY rowid)")),
        QStringLiteral("1,3,2")); // in the order given
    // Both (2,2) rows go. Course 1 has no link to group 2, and asking for it raises no error.
    dm->UnlinkCoursesFromGroup(2, {2, 1});
    EXPECT_EQ(raw.Text(QStringLiteral("SELECT group_concat(g || '-' || c, ',') FROM "
                                      "(SELECT GroupID g, CourseID c FROM GroupsCourses ORDER BY 1, 2)")),
              QStringLiteral("1-1,1-2,1-3,2-3,3-2")); // both rows of the pair, and no other group's
}

// A link names a stored group and stored courses: a key the file does not hold (a row never posted
// reads as 0, another program may have removed a record) writes no link at all.
TEST_F(DataModuleTest, LinkWriterRefusesAGroupOrCourseTheFileDoesNotHold)
{
    const QString path = Fixture();
    dm->OpenConfig(path);
    RawDb raw(path);
    const QString allLinks =
        QStringLiteral("SELECT group_concat(g || '-' || c, ',') FROM "
                       "(SELECT GroupID g, CourseID c FROM GroupsCourses ORDER BY 1, 2)");
    const QString before = raw.Text(allLinks);
    const struct {
        TDM::Key group;
        TDM::KeyList courses;
        const char *message;
    } cases[] = {
        {1, {3, 0}, "Courses to add are missing from the configuration: 1 of 2. No course was added."},
        {1,
         {0, 42, 2, 42},
         "Courses to add are missing from the configuration: 2 of 3. No course was added."},
        {0, {3}, "The group is not in the configuration. No course was added to it."},
        {99, {1, 2}, "The group is not in the configuration. No course was added to it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Each refusal carries the message and a "File:" line with the path of the open
        // configuration.
        EXPECT_EQ(ErrorOf<ERecordNotStored>([&] { dm->LinkCoursesToGroup(c.group, c.courses); }),
                  QString::fromUtf8(c.message) + "\nFile: " + path);
        // After every refusal the links in the file are unchanged.
        EXPECT_EQ(raw.Text(allLinks), before);
    }
    // A valid call after the refusals still links: 1-2 and 1-3 join the existing 1-1.
    dm->LinkCoursesToGroup(1, {3, 2});
    EXPECT_EQ(raw.Text(allLinks), QStringLiteral("1-1,1-2,1-3,2-2,2-3,3-2"));
}

// The refusals name how many keys name no record, of how many were asked for, whatever the other
// keys find; their first line is compared, as it reads whichever line may follow it.
TEST_F(DataModuleTest, RefusalsCountTheKeysMissingNotTheKeysFound)
{
    const QString path = Fixture();
    dm->OpenConfig(path);
    RawDb raw(path);
    const QString everything = QStringLiteral(
        "SELECT (SELECT group_concat(DivisionID) FROM Divisions) || '|' || (SELECT group_concat(GroupID) "
        "FROM Groups) || '|' || (SELECT group_concat(CourseID) FROM Courses) || '|' || "
        "(SELECT group_concat(GroupID || '-' || CourseID) FROM GroupsCourses)");
    const QString before = raw.Text(everything);
    // The delete of each kind, on its own or with the stored records a run's count read.
    const auto remove = [&](TDlgEditType kind, const TDM::KeyList &keys, bool withRunsCount) {
        TDM::StoredRows stored;
        if (withRunsCount)
            dm->GetDependedRecordsCounts(kind, keys, &stored);
        switch (kind) {
        case detCourses:
            return withRunsCount ? dm->DeleteCourses(keys, stored) : dm->DeleteCourses(keys);
        case detGroups:
            return withRunsCount ? dm->DeleteGroups(keys, stored) : dm->DeleteGroups(keys);
        case detDivisions:
            return withRunsCount ? dm->DeleteDivisions(keys, stored) : dm->DeleteDivisions(keys);
        }
    };
    const struct {
        TDlgEditType kind;
        TDM::KeyList keys;
        int missing;
        int wanted;
    } cases[] = {
        {detCourses, {1, 2, 99}, 1, 3},
        {detGroups, {99, 98, 97, 1}, 3, 4},
        {detDivisions, {7, 9, 42, 7}, 1, 3}, // a key asked twice is one record
    };
    for (const auto &c : cases) {
        for (const bool withRunsCount : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << c.kind << (withRunsCount ? " with the run's count" : ""));
            // Exception catches both the editor's findings and database errors. section keeps only
            // the first line, which drops the "File:" line.
            EXPECT_EQ(ErrorOf<Exception>([&] { remove(c.kind, c.keys, withRunsCount); }).section(u'\n', 0, 0),
                      QStringLiteral("Records to delete are missing from the configuration: %1 of %2.")
                          .arg(c.missing)
                          .arg(c.wanted));
            // The division, group, course and link keys are all as they were before the call.
            EXPECT_EQ(raw.Text(everything), before);
        }
    }
    // The link writer counts the same way: course 99 is the 1 missing key of the 3 given.
    const QString linking = ErrorOf<Exception>([&] { dm->LinkCoursesToGroup(1, {1, 2, 99}); });
    EXPECT_EQ(
        linking.section(u'\n', 0, 0),
        QStringLiteral("Courses to add are missing from the configuration: 1 of 3. No course was added."));
    EXPECT_EQ(raw.Text(everything), before);
}

// A run's count holds its keys for the deletes that follow. Keys held by work that was rolled back, or
// on the connection of a file opened again since, are gone with it: the delete of the same keys still
// deletes every record they name.
TEST_F(DataModuleTest, DeleteAfterARolledBackCountOrAnotherOpenDeletesEveryRecordItNames)
{
    const struct {
        const char *between;
        std::function<void(const QString &path)> run;
    } cases[] = {
        {"count rolled back",
         [&](const QString &) {
             // The count runs inside a transaction that the thrown Exception rolls back. ErrorOf
             // then sees that same message.
             EXPECT_EQ(ErrorOf<Exception>([&] {
                           dm->RunInTransaction([&] {
                               dm->GetDependedRecordsCounts(detCourses, {6, 7});
                               throw Exception(QStringLiteral("stop"));
                           });
                       }),
                       QStringLiteral("stop"));
         }},
        {"file opened again",
         [&](const QString &path) {
             dm->GetDependedRecordsCounts(detCourses, {6, 7});
             // Opening the file again replaces the connection on which the count ran.
             dm->OpenConfig(path);
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.between);
        // Each case gets its own file, held-1 or held-2.
        const QString path = NewConfig(QStringLiteral("held-%1.mvcfg").arg(++n));
        RawDb raw(path);
        raw.Exec(QStringLiteral(
            "INSERT INTO Courses (CourseID, Title) VALUES (6, 'Six'), (7, 'Seven'), (8, 'Eight');"
            "INSERT INTO GroupsCourses VALUES (1, 6), (1, 7), (1, 8);"));
        dm->OpenConfig(path);
        c.run(path);
        // The map gives one stored row for each of keys 6 and 7, matching the file, so the delete
        // may proceed on it.
        dm->DeleteCourses({6, 7}, TDM::StoredRows{{6, 1}, {7, 1}});
        // Only Eight and its link remain, so both records and their links were deleted.
        EXPECT_EQ(raw.Text(QStringLiteral("SELECT group_concat(Title) FROM Courses")),
                  QStringLiteral("Eight"));
        EXPECT_EQ(raw.Text(QStringLiteral("SELECT group_concat(CourseID) FROM GroupsCourses")),
                  QStringLiteral("8"));
    }
}

// A delete run's count also reads how many stored records each key names; the delete of the run takes
// that answer rather than reading the records again, and refuses what it refuses on its own: keys
// without a record, twins under one key, and a key the count was never asked about.
TEST_F(DataModuleTest, DeleteTakesTheStoredRecordsTheRunsCountRead)
{
    const QString path =
        LooseCoursesConfig(QStringLiteral("INSERT INTO GroupsCourses VALUES (1, 6), (2, 6), (1, 7);"));
    dm->OpenConfig(path);
    RawDb raw(path);
    const QString titles =
        QStringLiteral("SELECT group_concat(Title, ',') FROM (SELECT Title FROM Courses ORDER BY 1)");

    TDM::StoredRows stored;
    // Counts are link counts: 0, 2 and 1. Key 99 names nothing and appears in neither map.
    EXPECT_EQ(dm->GetDependedRecordsCounts(detCourses, {5, 6, 7, 99}, &stored),
              (QHash<TDM::Key, int>{{5, 0}, {6, 2}, {7, 1}}));
    // The stored map counts rows per key: 5 holds the twins (2), and 6 and 7 hold one each.
    EXPECT_EQ(stored, (TDM::StoredRows{{5, 2}, {6, 1}, {7, 1}}));

    const QString shared = QStringLiteral(
        "Records to delete share their key with other records: %1 of %2. Nothing was deleted.");
    const QString missing = QStringLiteral("Records to delete are missing from the configuration: %1 of %2.");
    const struct {
        TDM::KeyList keys;
        QString message;
    } cases[] = {
        {{5, 6}, shared.arg(1).arg(2)},
        {{6, 99}, missing.arg(1).arg(2)},
        {{8}, missing.arg(1).arg(1)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ErrorOf<Exception>([&] { dm->DeleteCourses(c.keys, stored); }).section(u'\n', 0, 0),
                  c.message)
            << c.keys.size();
        EXPECT_EQ(raw.Text(titles), QStringLiteral("Alpha,Bravo,Other,Solo"));
    }

    // Counts the statements that read on the module's connection from here on.
    StatementCounter reads(dm->Connection->Handle());
    dm->DeleteCourses({7, 6}, stored); // the twins were counted too, and stay
    // Zero reads means the delete relied on the stored map rather than querying the records again.
    EXPECT_EQ(reads.Reads(), 0);
    EXPECT_EQ(raw.Text(titles), QStringLiteral("Alpha,Bravo"));
    // The three links of courses 6 and 7 were the only links, and all of them went with the
    // courses.
    EXPECT_EQ(raw.Number(QStringLiteral("SELECT COUNT(*) FROM GroupsCourses")), 0);
}

TEST_F(DataModuleTest, MissingOptionRowsAreAddedWithDefaultsAndTheFirstOfTwoIsEdited)
{
    const QString path = NewConfig();
    // Both option tables are emptied on a separate connection before opening.
    RawDb(path).Exec(QStringLiteral("DELETE FROM Main; DELETE FROM Report;"));
    dm->OpenConfig(path);
    RawDb raw(path);
    // Opening added a Main row with defaults: AutoConfig 1, no course path, WriteBookHistory 1,
    // ViewMenu 1, AllowClearBookHistory 0.
    EXPECT_EQ(raw.Text(QStringLiteral("SELECT AutoConfig || quote(BasePathForCourses) || WriteBookHistory ||"
                                      " ViewMenu || AllowClearBookHistory || '/' || count(*) FROM Main")),
              QStringLiteral("1NULL110/1"));
    EXPECT_EQ(
        raw.Text(QStringLiteral("SELECT Format || FolderName || AllowExport || '/' || count(*) FROM Report")),
        QStringLiteral("0%USER%0/1"));
    EXPECT_EQ(dm->qMainViewMenu->Value(), QVariant(true));
    EXPECT_EQ(dm->qMain->State(), DbDataSetState::Edit);

    // A second Main row is added. ViewToolbar takes its column default, 1.
    raw.Exec(QStringLiteral("INSERT INTO Main(AutoConfig, ViewMenu) VALUES (0, 0)"));
    dm->OpenConfig(path);
    EXPECT_EQ(dm->qMain->RecordCount(), 2);
    dm->qMainViewToolbar->SetValue(false);
    dm->qMain->Post();
    // Only the first row by rowid was edited: "110" is AutoConfig 1, ViewMenu 1 and ViewToolbar
    // now 0. The second row stays "001".
    EXPECT_EQ(raw.Text(QStringLiteral("SELECT group_concat(AutoConfig || ViewMenu || ViewToolbar, ',') FROM"
                                      " (SELECT * FROM Main ORDER BY rowid)")),
              QStringLiteral("110,001"));
}

TEST_F(DataModuleTest, OpeningAnotherConfigurationDropsUnsavedOptionChanges)
{
    const QString first = NewConfig(QStringLiteral("first.mvcfg"));
    const QString second = NewConfig(QStringLiteral("second.mvcfg"));
    dm->OpenConfig(first);
    // Both option rows are in Edit. The changes stay in the data sets and are never posted.
    dm->qMainViewMenu->SetValue(false);
    dm->qReportFolderName->SetValue(QStringLiteral("%USERDOCUMENTS%"));
    dm->OpenConfig(second);
    RawDb raw(first);
    // Opening the second file dropped the unposted changes: the first file still holds ViewMenu 1
    // and %USER%.
    EXPECT_EQ(raw.Number(QStringLiteral("SELECT ViewMenu FROM Main")), 1);
    EXPECT_EQ(raw.Text(QStringLiteral("SELECT FolderName FROM Report")), QStringLiteral("%USER%"));
}

TEST_F(DataModuleTest, RefusedPostKeepsTheRowWithItsValues)
{
    dm->OpenConfig(Fixture());
    dm->qDivision->Append();
    dm->qDivisionTitle->SetValue(QStringLiteral("Beta"));
    dm->qDivisionPath->SetValue(QStringLiteral("/dup"));
    // The duplicate title is refused by SQLite's UNIQUE index on Divisions.Title.
    EXPECT_EQ(ErrorOf([&] { dm->qDivision->Post(); }),
              QStringLiteral("UNIQUE constraint failed: Divisions.Title"));
    // The refused row stays in Insert with what was typed, so it can be corrected and posted
    // again.
    EXPECT_EQ(dm->qDivision->State(), DbDataSetState::Insert);
    EXPECT_EQ(dm->qDivisionTitle->AsString(), QStringLiteral("Beta"));
    EXPECT_EQ(dm->qDivisionPath->AsString(), QStringLiteral("/dup"));

    // With Path cleared, the data set refuses the Post itself with a DbDataSetError naming the
    // field, and the row stays in Insert.
    dm->qDivisionPath->Clear();
    try {
        dm->qDivision->Post();
        FAIL() << "post accepted";
    } catch (const DbDataSetError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'Path' must have a value"));
    }
    EXPECT_EQ(dm->qDivision->State(), DbDataSetState::Insert);
}

// Each bad file gets the database error with SQLite's message and stays byte for byte as it was.
TEST_F(DataModuleTest, BadFilesFailToOpenAndStayUntouched)
{
    const QString good = NewConfig(QStringLiteral("good.mvcfg"));
    const QByteArray goodBytes = testsupport::readAll(good);
    // Copies the bytes of a good configuration, then breaks the copy with one SQL statement.
    const auto variant = [&](const char *name, const QString &sql) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        testsupport::writeAll(path, goodBytes);
        RawDb(path).Exec(sql);
        return path;
    };
    const QString noDb = dir.filePath(QStringLiteral("text.mvcfg"));
    testsupport::writeAll(noDb,
                          QByteArray("[general]\nnot a database at all, just some text\n").repeated(30));
    const QString empty = dir.filePath(QStringLiteral("empty.mvcfg"));
    // SQLite opens an empty file as an empty database. The failure therefore comes from the first
    // missing table, reported as no configuration.
    testsupport::writeAll(empty, QByteArray());
    // Builds the message for files that SQLite opens but that lack part of the schema, with
    // SQLite's own message in parentheses.
    const auto notAConfiguration = [](const QString &path, const char *sqlite) {
        return QStringLiteral("file is not a Morvel configuration (%1)\nFile: %2")
            .arg(QLatin1String(sqlite), path);
    };

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {noDb, "file is not a database\nFile: " + noDb},
        {empty, notAConfiguration(empty, "no such table: Main")},
        {variant("nomain.mvcfg", QStringLiteral("DROP TABLE Main")),
         notAConfiguration(dir.filePath("nomain.mvcfg"), "no such table: Main")},
        {variant("noreport.mvcfg", QStringLiteral("DROP TABLE Report")),
         notAConfiguration(dir.filePath("noreport.mvcfg"), "no such table: Report")},
        {variant("nocolumn.mvcfg", QStringLiteral("ALTER TABLE Divisions DROP COLUMN Notes")),
         notAConfiguration(dir.filePath("nocolumn.mvcfg"), "no such column: Notes")},
    };
    for (const auto &c : cases) {
        const QByteArray before = testsupport::readAll(c.path);
        EXPECT_EQ(ErrorOf([&] { dm->OpenConfig(c.path); }), c.message) << c.path.toStdString();
        // A failed open does not leave the option row in Edit.
        EXPECT_NE(dm->qMain->State(), DbDataSetState::Edit);
        // The connection is closed before the bytes are compared, so the file is checked once
        // nothing holds it.
        dm->Connection->Close();
        EXPECT_EQ(testsupport::readAll(c.path), before) << c.path.toStdString();
    }
}

TEST_F(DataModuleTest, LockedFileReportsLockedAfterTheBusyTimeout)
{
    const QString path = Fixture();
    const QByteArray before = testsupport::readAll(path);
    sqlite3 *holder = nullptr;
    // A second, plain SQLite connection takes an exclusive lock, so the module's open cannot read
    // the file.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    dm->Connection->SetBusyTimeout(50); // the seam: ten seconds in the program
    // After the shortened busy timeout the open fails with SQLite's locked message and the path.
    EXPECT_EQ(ErrorOf([&] { dm->OpenConfig(path); }), "database is locked\nFile: " + path);

    // Once the lock is released, the file is unchanged and opens normally.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(testsupport::readAll(path), before);
    dm->OpenConfig(path);
    EXPECT_EQ(dm->qMain->State(), DbDataSetState::Edit);
}

TEST_F(DataModuleTest, ReadOnlyFileOpensAndTheFirstPostFails)
{
    const QString path = Fixture();
    const QByteArray before = testsupport::readAll(path);
    // Makes the file read-only for this test. When that cannot be done, the test is skipped.
    testsupport::ReadOnlyFile readOnly(path);
    if (!readOnly.ok())
        GTEST_SKIP() << "cannot make a file read-only here";
    // Opening needs no write, so a read-only file opens and qMain still goes into Edit.
    dm->OpenConfig(path);
    EXPECT_EQ(dm->qMain->State(), DbDataSetState::Edit);
    dm->qMainViewMenu->SetValue(false);
    // The first write fails with SQLite's message, followed by the reason reported by ReadOnlyFile
    // in parentheses.
    EXPECT_EQ(ErrorOf([&] { dm->qMain->Post(); }),
              "attempt to write a readonly database (" + readOnly.reason() + ")\nFile: " + path);
    // The refused Post keeps the row in Edit with the unsaved value, as the refused insert did.
    EXPECT_EQ(dm->qMain->State(), DbDataSetState::Edit);
    EXPECT_EQ(dm->qMainViewMenu->Value(), QVariant(false));
    dm->Connection->Close();
    EXPECT_EQ(testsupport::readAll(path), before);
}

TEST(DataModuleSettings, UnreadableSettingsAreReportedAndDefaultsUsed)
{
    // No fixture is used here: the settings file is the one in the application folder, which TDM
    // reads when it is constructed.
    const QString file =
        TConfigManagerSettings::GetSettingsFileName(TConfigManagerSettings::ApplicationFolder);
    QDir().mkpath(QFileInfo(file).path());
    // The file holds a top-level array rather than an object, so loading the settings fails.
    ASSERT_TRUE(testsupport::writeAll(file, QByteArray("[1, 2, 3]")));

    QStringList reported;
    // The handler collects each load error, so the report can be checked instead of shown.
    TDM::SetLoadErrorHandler(
        [&](const std::exception &error) { reported << QString::fromUtf8(error.what()); });
    {
        TDM dm;
        // Constructing TDM reports the unreadable file exactly once.
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported[0].startsWith("The settings file \"" + file +
                                           "\" cannot be read: The input value is not a valid Object\n"))
            << reported[0].toStdString();
        EXPECT_TRUE(dm.SettingsFileUnreadable());
        ASSERT_NE(Settings, nullptr);
        EXPECT_EQ(Settings->SettingsFileName(), file);
        // The settings fall back to defaults, here compared through a freshly constructed settings
        // object.
        EXPECT_EQ(Settings->MainFormWidth(), TConfigManagerSettings().MainFormWidth());
        EXPECT_FALSE(dm.Connection->Connected());
    }
    // Destroying the module clears both the Settings and the DM globals.
    EXPECT_EQ(Settings, nullptr);
    EXPECT_EQ(DM, nullptr);
    // Clearing the handler keeps a later TDM from calling a lambda that refers to this test's
    // local list.
    TDM::SetLoadErrorHandler({});
    QFile::remove(file);

    // Without a file the defaults come without a report.
    TDM dm;
    EXPECT_NE(Settings, nullptr);
    EXPECT_EQ(reported.size(), 1);
}

} // namespace
