#include "DataModule.h"

#include "ConfigSettings.h"
#include "EditorLanguage.h"
#include "RecordNotStored.h"

#include <Morvel.Common.h>
#include <Morvel.Errors.h>
#include <db/DbError.h>
#include <db/DbFinding.h>
#include <db/DbStatement.h>

#include <QDebug>
#include <QScopedValueRollback>
#include <algorithm>
#include <array>
#include <optional>
#include <sqlite3.h>
#include <utility>

TDM *DM = nullptr;
TConfigManagerSettings *Settings = nullptr;

namespace
{

TDM::LoadErrorHandler &LoadErrorHook()
{
    static TDM::LoadErrorHandler handler;
    return handler;
}

// The schema of a new configuration. The reader opens the same file, so every line, blank and
// empty line is part of the format: SQLite keeps each CREATE text as written.
// clang-format off
const std::array<const char *, 63> CreateConfigLines = {
    "CREATE TABLE [Apperance](",
    "    [VisualTheme] NVARCHAR, ",
    "    [Language] CHAR(2));",
    "",
    "CREATE TABLE [Courses](",
    "    [CourseID] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, ",
    "    [Enabled] BOOL, ",
    "    [Title] NVARCHAR NOT NULL UNIQUE, ",
    "    [Path] NVARCHAR, ",
    "    [Notes] TEXT);",
    "",
    "CREATE TABLE [Divisions](",
    "    [DivisionID] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, ",
    "    [Enabled] BOOL NOT NULL DEFAULT 1, ",
    "    [Title] NVARCHAR NOT NULL UNIQUE, ",
    "    [Path] NVARCHAR NOT NULL, ",
    "    [Notes] TEXT);",
    "",
    "CREATE TABLE [Groups](",
    "  [GroupID] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, ",
    "  [DivisionID] INTEGER NOT NULL REFERENCES [Divisions]([DivisionID]) ON DELETE CASCADE ON UPDATE CASCADE, ",
    "  [Enabled] BOOL NOT NULL DEFAULT 1, ",
    "  [Title] NVARCHAR NOT NULL UNIQUE, ",
    "  [Path] NVARCHAR NOT NULL, ",
    "  [Notes] TEXT);",
    "",
    "CREATE TABLE [GroupsCourses](",
    "  [GroupID] INTEGER NOT NULL, ",
    "  [CourseID] INTEGER NOT NULL);",
    "",
    "CREATE TABLE [Main](",
    "  [AutoConfig] BOOLEAN DEFAULT 1, ",
    "  [BasePathForCourses] NVARCHAR, ",
    "  [BasePathForGroups] NVARCHAR, ",
    "  [AllowUserRegistration] BOOLEAN DEFAULT 0, ",
    "  [WriteBookHistory] BOOLEAN DEFAULT 1, ",
    "  [ViewBookHistory] BOOLEAN DEFAULT 1, ",
    "  [ViewRecentBooks] BOOLEAN DEFAULT 0, ",
    "  [ViewToolbar] BOOLEAN DEFAULT 1, ",
    "  [ViewMenu] BOOLEAN DEFAULT 1, ",
    "  [AllowUpdateBookHistory] BOOLEAN DEFAULT 0, ",
    "  [AllowClearBookHistory] BOOLEAN DEFAULT 0);",
    "",
    "CREATE TABLE [Report](",
    "  [AllowExport] BOOLEAN DEFAULT 0, ",
    "  [AllowPrint] BOOLEAN DEFAULT 0, ",
    "  [AutoSave] BOOLEAN DEFAULT 0, ",
    "  [Format] INTEGER DEFAULT 0, ",
    "  [FolderName] NVARCHAR DEFAULT '%USER%');",
    "",
    "CREATE UNIQUE INDEX [IDX_Course_Title]",
    "ON [Courses](",
    "    [Title]);",
    "",
    "CREATE UNIQUE INDEX [IDX_Division_Title]",
    "ON [Divisions](",
    "    [Title]);",
    "",
    "CREATE INDEX [IDX_Group_Course_Group] ON [GroupsCourses]([GroupID]);",
    "",
    "CREATE UNIQUE INDEX [IDX_Group_Title] ON [Groups]([Title]);",
    "",
    "",
};
// clang-format on

const QString GroupsSQL = QStringLiteral("SELECT * FROM Groups WHERE DivisionID=:DivisionID ORDER BY Title");

// A set of keys travels as one bound value, a JSON array that the statements read back as rows
// with json_each: one statement, prepared once, takes any number of keys, and SQLite tests each row
// it scans against the whole set instead of scanning once per key.
QString KeyListText(const TDM::KeyList &keys)
{
    QString text;
    text.reserve(keys.size() * 8 + 2);
    text += u'[';
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(keys.at(i));
    }
    text += u']';
    return text;
}

// The condition that a column holds one of the keys of the list bound to :param, as KeyListText
// writes it.
QString InKeys(const char *column, const char *param = "IDs")
{
    return QStringLiteral("%1 IN (SELECT value FROM json_each(:%2))")
        .arg(QLatin1String(column), QLatin1String(param));
}

// The condition that a column holds one of the held keys.
QString InHeldKeys(const char *column)
{
    return QStringLiteral("%1 IN (SELECT ID FROM temp.HeldKeys)").arg(QLatin1String(column));
}

// The statements of the set-wise operations on one kind of record, over the held keys.
struct KindSQL {
    QString stored;      // the keys of the set that name a stored record
    QString dependents;  // key and count of dependent rows, for the keys of the set that have any
    QStringList deletes; // deleting the records of the set, in this order
};

// Names a record in the messages about it by its kind and its title as read from the file.
DbDataSet::RowNamer NamedByTitle(const char *kind)
{
    return [kind](const DbDataSet &dataSet, int row) {
        return QStringLiteral("the %1 \"%2\"")
            .arg(QLatin1String(kind),
                 dataSet.ValueAsRead(row, dataSet.FieldByName(QStringLiteral("Title"))).toString());
    };
}

// Names the one row of an option table by the page that shows it.
DbDataSet::RowNamer NamedByPage(const char *options, const char *page)
{
    return [options, page](const DbDataSet &, int) {
        return QStringLiteral("the %1 (page \"%2\")").arg(QLatin1String(options), QLatin1String(page));
    };
}

// Opening a master dataset without rows moves to no row, so its after-scroll handler would not run
// and its details would keep the rows of the master row before; run here, it empties them.
void EmptyDetailsOfEmptyMaster(DbDataSet &master)
{
    if (master.IsEmpty() && master.AfterScroll)
        master.AfterScroll(master);
}

// The statements of a kind of record stored in table under key, whose dependents are the rows of
// dependentTable (counted by their column counted); deleting a set deletes from the tables of deleteFrom.
KindSQL KindOf(const char *table, const char *key, const char *dependentTable, const char *counted,
               std::initializer_list<const char *> deleteFrom)
{
    const QString keys = InHeldKeys(key);
    const QLatin1String column(key);
    KindSQL sql{QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, QLatin1String(table), keys),
                QStringLiteral("SELECT %1, COUNT(%2) FROM %3 WHERE %4 GROUP BY %1")
                    .arg(column, QLatin1String(counted), QLatin1String(dependentTable), keys),
                {}};
    for (const char *from : deleteFrom)
        sql.deletes << QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(from), keys);
    return sql;
}

KindSQL SqlOfKind(TDlgEditType kind)
{
    switch (kind) {
    case detCourses:
        return KindOf("Courses", "CourseID", "GroupsCourses", "CourseID", {"GroupsCourses", "Courses"});
    case detDivisions:
        return KindOf("Divisions", "DivisionID", "Groups", "GroupID", {"Divisions"});
    case detGroups:
        return KindOf("Groups", "GroupID", "GroupsCourses", "GroupID", {"Groups"});
    }
    throw Exception(QStringLiteral("Unknown record kind %1").arg(int(kind)));
}

} // namespace

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    CreateComponents();
    if (!DM)
        DM = this;
    DataModuleCreate();
}

TDM::~TDM()
{
    Connection->Close();
    DataModuleDestroy();
    if (DM == this)
        DM = nullptr;
}

void TDM::SetLoadErrorHandler(LoadErrorHandler handler)
{
    LoadErrorHook() = std::move(handler);
}

void TDM::DataModuleCreate()
{
    try {
        TConfigManagerSettings::LoadFromFile(m_settings);
    } catch (const std::exception &error) {
        // The window reads the settings at once, so the run goes on with the defaults, as when
        // there is no settings file; the user is told why and where. The file is left as it is
        // (a hand edit is mended in a moment; defaults written over it would cost every setting).
        m_settingsFileUnreadable = true;
        const QString fileName =
            TConfigManagerSettings::GetSettingsFileName(TConfigManagerSettings::ApplicationFolder);
        // Raised, so that the hook meets it as the error in flight, as it met the load's own.
        try {
            throw Exception(
                QStringLiteral("The settings file \"%1\" cannot be read: %2\n"
                               "The editor runs with the default settings and leaves that file as it "
                               "is; settings changed in this run are not saved. Mend or remove the "
                               "file to have them saved again.")
                    .arg(fileName, QString::fromUtf8(error.what())));
        } catch (const Exception &reported) {
            if (LoadErrorHook())
                LoadErrorHook()(reported);
            else
                qWarning().noquote() << reported.Message();
        }
        m_settings = std::make_unique<TConfigManagerSettings>();
        m_settings->SetupDirsAndFiles(TConfigManagerSettings::ApplicationFolder);
    }
    Settings = m_settings.get();
}

void TDM::DataModuleDestroy()
{
    if (Settings == m_settings.get())
        Settings = nullptr;
    m_settings.reset();
}

void TDM::CreateComponents()
{
    Connection = new DbConnection(this);
    Connection->setObjectName(QStringLiteral("Connection"));
    Connection->Params() << QStringLiteral("DriverID=SQLite");

    auto makeDataSet = [this](const char *name, const QString &sql) {
        auto *dataSet = new DbDataSet(this);
        dataSet->setObjectName(QString::fromLatin1(name));
        dataSet->SetConnection(Connection);
        dataSet->SetSQL(sql);
        return dataSet;
    };
    using T = DbFieldType;

    qMain = makeDataSet("qMain", QStringLiteral("SELECT * FROM Main"));
    qMain->RecordName = NamedByPage("general options", "Main");
    qMainAutoConfig = qMain->AddField(QStringLiteral("AutoConfig"), T::Boolean);
    qMainBasePathForCourses = qMain->AddField(QStringLiteral("BasePathForCourses"), T::Text);
    qMainBasePathForGroups = qMain->AddField(QStringLiteral("BasePathForGroups"), T::Text);
    qMainAllowUserRegistration = qMain->AddField(QStringLiteral("AllowUserRegistration"), T::Boolean);
    qMainWriteBookHistory = qMain->AddField(QStringLiteral("WriteBookHistory"), T::Boolean);
    qMainViewBookHistory = qMain->AddField(QStringLiteral("ViewBookHistory"), T::Boolean);
    qMainViewRecentBooks = qMain->AddField(QStringLiteral("ViewRecentBooks"), T::Boolean);
    qMainViewToolbar = qMain->AddField(QStringLiteral("ViewToolbar"), T::Boolean);
    qMainViewMenu = qMain->AddField(QStringLiteral("ViewMenu"), T::Boolean);
    qMainAllowUpdateBookHistory = qMain->AddField(QStringLiteral("AllowUpdateBookHistory"), T::Boolean);
    qMainAllowClearBookHistory = qMain->AddField(QStringLiteral("AllowClearBookHistory"), T::Boolean);

    qDivision = makeDataSet("qDivision", QStringLiteral("SELECT * FROM Divisions ORDER BY Title"));
    qDivision->RecordName = NamedByTitle("division");
    qDivisionDivisionID = qDivision->AddField(QStringLiteral("DivisionID"), T::AutoInc);
    qDivisionEnabled = qDivision->AddField(QStringLiteral("Enabled"), T::Boolean, true);
    qDivisionTitle = qDivision->AddField(QStringLiteral("Title"), T::Text, true);
    qDivisionPath = qDivision->AddField(QStringLiteral("Path"), T::Text, true);
    qDivisionNotes = qDivision->AddField(QStringLiteral("Notes"), T::Memo);
    qDivision->AfterInsert = [this](DbDataSet &d) { qDivisionAfterInsert(d); };
    qDivision->AfterScroll = [this](DbDataSet &d) { qDivisionAfterScroll(d); };

    qGroup = makeDataSet("qGroup", GroupsSQL);
    qGroup->RecordName = NamedByTitle("group");
    qGroupGroupID = qGroup->AddField(QStringLiteral("GroupID"), T::AutoInc);
    qGroupDivisionID = qGroup->AddField(QStringLiteral("DivisionID"), T::Integer, true);
    qGroupEnabled = qGroup->AddField(QStringLiteral("Enabled"), T::Boolean, true);
    qGroupTitle = qGroup->AddField(QStringLiteral("Title"), T::Text, true);
    qGroupPath = qGroup->AddField(QStringLiteral("Path"), T::Text, true);
    qGroupNotes = qGroup->AddField(QStringLiteral("Notes"), T::Memo);
    qGroup->AfterInsert = [this](DbDataSet &d) { qGroupAfterInsert(d); };
    qGroup->AfterScroll = [this](DbDataSet &d) { qGroupAfterScroll(d); };

    qCourse = makeDataSet("qCourse", QStringLiteral("SELECT * FROM Courses ORDER BY Title"));
    qCourse->RecordName = NamedByTitle("course");
    qCourseCourseID = qCourse->AddField(QStringLiteral("CourseID"), T::AutoInc);
    qCourseEnabled = qCourse->AddField(QStringLiteral("Enabled"), T::Boolean);
    qCourseTitle = qCourse->AddField(QStringLiteral("Title"), T::Text, true);
    qCoursePath = qCourse->AddField(QStringLiteral("Path"), T::Text);
    qCourseNotes = qCourse->AddField(QStringLiteral("Notes"), T::Memo);
    qCourse->AfterInsert = [this](DbDataSet &d) { qCourseAfterInsert(d); };
    // The group's course list shows the courses' titles and paths: a course written anew shows there
    // as it is now. Only a course the group has a link to can be in that list; rereading it for any
    // other (a new course, say) would cost a query of the whole list for nothing.
    connect(qCourse, &DbDataSet::stateChanged, this, [this](DbDataSetState state) {
        if (state != DbDataSetState::Browse)
            m_courseInserted = state == DbDataSetState::Insert;
    });
    connect(qCourse, &DbDataSet::rowUpdated, this, [this](int row) {
        if (qGroupCourses->Active() &&
            IsInGroupCourses(qCourse->ShownValue(row, qCourseCourseID).toLongLong()))
            Reopen(qGroupCourses);
    });

    qGroupCourses = makeDataSet("qGroupCourses",
                                QStringLiteral("SELECT gc.CourseID, c.Title, c.Path FROM Courses as c\n"
                                               "LEFT JOIN GroupsCourses as gc on c.CourseID=gc.CourseID\n"
                                               "WHERE gc.GroupID=:GroupID"));
    qGroupCoursesTitle = qGroupCourses->AddField(QStringLiteral("Title"), T::Text, true);
    qGroupCoursesPath = qGroupCourses->AddField(QStringLiteral("Path"), T::Text);
    qGroupCoursesCourseID = qGroupCourses->AddField(QStringLiteral("CourseID"), T::Integer, true);

    qReport = makeDataSet("qReport", QStringLiteral("SELECT * FROM Report"));
    qReport->RecordName = NamedByPage("report options", "Report");
    qReportAllowExport = qReport->AddField(QStringLiteral("AllowExport"), T::Boolean);
    qReportAllowPrint = qReport->AddField(QStringLiteral("AllowPrint"), T::Boolean);
    qReportAutoSave = qReport->AddField(QStringLiteral("AutoSave"), T::Boolean);
    qReportFormat = qReport->AddField(QStringLiteral("Format"), T::Integer);
    qReportFolderName = qReport->AddField(QStringLiteral("FolderName"), T::Text);
    qReportFormat->OnGetText = [this](DbField &f, QString &text, bool display) {
        qReportFormatGetText(f, text, display);
    };
    qReportFormat->OnSetText = [this](DbField &f, const QString &text) { qReportFormatSetText(f, text); };
}

QString TDM::CreateConfigScript()
{
    QString text;
    for (const char *line : CreateConfigLines) {
        text += QString::fromUtf8(line);
        text += u'\n';
    }
    return text;
}

void TDM::CreateConfig(const QString &FileName)
{
    Connection->Close();
    Connection->SetDatabase(FileName);
    Connection->Open();
    Connection->ExecSQL(CreateConfigScript());
    Connection->ExecSQL(QStringLiteral("INSERT INTO Main (AutoConfig) VALUES (1);"));
    Connection->ExecSQL(QStringLiteral("INSERT INTO Report (AllowExport) VALUES (0);"));
    Connection->ExecSQL(QStringLiteral("INSERT INTO Apperance (Language) VALUES ('RU');"));
    Connection->Close();
}

void TDM::OpenConfig(const QString &FileName)
{
    m_openFinding = nullptr;
    m_toldFindings.clear();
    Connection->Close();
    Connection->Params().clear();
    Connection->SetDatabase(FileName);
    Connection->Params() << QStringLiteral("DriverID=SQLite") << QStringLiteral("SharedCache=False")
                         << QStringLiteral("LockingMode=Normal") << QStringLiteral("Synchronous=Normal");
    Connection->SetLockWait(true);
    Connection->Open();

    try {
        qMain->Open();
        qReport->Open();
        qGroup->Open();
        qCourse->Open();
        // A record whose details cannot be read leaves them empty; the rest of the file is the
        // user's all the same, so the open goes on and the finding waits for the caller. Opening
        // the divisions moves to the first already.
        try {
            qDivision->Open();
            qDivision->First();
        } catch (const DbFinding &) {
            m_openFinding = std::current_exception();
        }
    } catch (const DbError &error) {
        // A database without the tables and columns the datasets read (another program's file, an
        // empty one) is no configuration; SQLite's words say what is missing.
        if (error.Code() != SQLITE_ERROR)
            throw;
        throw DbError(
            DbError::NamingFile(
                QStringLiteral("file is not a Morvel configuration (%1)").arg(error.Message()), FileName),
            error.Code());
    }

    // The option tables hold exactly one row; a file without it gets one with the table's defaults.
    if (qMain->RecordCount() == 0) {
        qMain->Append();
        qMain->Post();
    }
    if (qReport->RecordCount() == 0) {
        qReport->Append();
        qReport->Post();
    }
    // The option controls write straight into these rows; saving posts them.
    qMain->Edit();
    qReport->Edit();
}

std::exception_ptr TDM::TakeOpenFinding()
{
    return std::exchange(m_openFinding, nullptr);
}

void TDM::PostPending()
{
    for (DbDataSet *dataSet : {qMain, qReport, qDivision, qGroup, qCourse}) {
        const DbDataSetState state = dataSet->State();
        if (state == DbDataSetState::Edit || state == DbDataSetState::Insert)
            dataSet->Post();
    }
}

void TDM::qDivisionAfterScroll(DbDataSet &)
{
    // A group whose save was refused waits among the groups with what was typed. While its division
    // stays current (an edit of the division cancelled, say) there are no other groups to show, so
    // nothing is read that would drop it; the window asks before another division is chosen.
    const DbDataSetState groupState = qGroup->State();
    if (!m_rereading && (groupState == DbDataSetState::Insert || groupState == DbDataSetState::Edit) &&
        qGroup->ParamValue(QStringLiteral("DivisionID")) == KeyOrNull(*qDivisionDivisionID))
        return;
    ReadGroups();
}

void TDM::ReadGroups()
{
    // A division without a key (none, or one being appended) gives 0, which matches no group.
    OpenDetailsOf(*qDivisionDivisionID, [this](const QVariant &division) {
        qGroup->Open(GroupsSQL, {division});
        EmptyDetailsOfEmptyMaster(*qGroup);
    });
}

void TDM::qGroupAfterScroll(DbDataSet &)
{
    OpenDetailsOf(*qGroupGroupID, [this](const QVariant &group) {
        qGroupCourses->Close();
        qGroupCourses->SetParamValue(QStringLiteral("GroupID"), group);
        qGroupCourses->Open();
    });
}

QVariant TDM::KeyOrNull(const DbField &key)
{
    try {
        return key.AsInteger();
    } catch (const EConvertError &) {
        return QVariant();
    }
}

void TDM::OpenDetailsOf(const DbField &key, const std::function<void(const QVariant &key)> &open)
{
    // A value no key can hold (another tool wrote a real beyond the integer range into a key column
    // without PRIMARY KEY) names no rows: the details open empty (a null key matches none) rather
    // than stay on the rows of the record before. The finding names the column and the file, once
    // per open of the file: the record stays as unreadable each time it becomes current, and a user
    // moving over the list by keys would meet the same box at every step.
    QVariant value;
    std::optional<DbFinding> finding;
    try {
        value = key.AsInteger();
    } catch (const EConvertError &error) {
        finding = DbFinding::UnreadableValue(key, error.Message(),
                                             QStringLiteral("The records that belong to it are not shown."));
    }
    open(value);
    if (finding && !m_toldFindings.contains(finding->Message())) {
        m_toldFindings.insert(finding->Message());
        throw *finding;
    }
}

void TDM::qDivisionAfterInsert(DbDataSet &)
{
    qDivisionEnabled->SetAsBoolean(true);
}

void TDM::qGroupAfterInsert(DbDataSet &)
{
    qGroupDivisionID->SetAsInteger(qDivisionDivisionID->AsInteger());
    qGroupEnabled->SetAsBoolean(true);
}

void TDM::qCourseAfterInsert(DbDataSet &)
{
    qCourseEnabled->SetAsBoolean(true);
}

void TDM::qReportFormatGetText(DbField &Sender, QString &Text, bool)
{
    // NULL reads as 0; anything that is not 0 or 1 shows as "Text". The field holds an integer for
    // every stored number it can read as one; anything else (a real beyond the integer range, a stray
    // text) is no format.
    const QVariant value = Sender.Value();
    const bool ok = value.isNull() || value.typeId() == QMetaType::LongLong;
    const qint64 format = ok && !value.isNull() ? value.toLongLong() : 0;
    if (ok && format == 0)
        Text = QStringLiteral("HTML");
    else if (ok && format == 1)
        Text = QStringLiteral("PDF");
    else
        Text = QStringLiteral("Text");
}

void TDM::qReportFormatSetText(DbField &Sender, const QString &Text)
{
    if (Text == u"HTML")
        Sender.SetAsInteger(0);
    else if (Text == u"PDF")
        Sender.SetAsInteger(1);
    else
        Sender.SetAsInteger(2);
}

int TDM::GetDependedRecordsCount(TDlgEditType TableType, Key ID)
{
    return CountDependents(TableType, {ID}).value(ID, 0);
}

bool TDM::IsCourseInGroup(Key GroupID, Key CourseID)
{
    return CoursesInGroup(GroupID, {CourseID}).contains(CourseID);
}

namespace
{

// The count by key, for each held key with dependent rows, whether or not the record itself is stored.
QHash<TDM::Key, int> DependentsOfHeldKeys(DbConnection &connection, TDlgEditType kind)
{
    QHash<TDM::Key, int> counts;
    connection.ForEachRow(SqlOfKind(kind).dependents, {}, [&](const DbStatement &row) {
        counts.insert(row.Column(0).toLongLong(), row.Column(1).toInt());
    });
    return counts;
}

// How many stored records each held key names, for the keys that name any.
TDM::StoredRows StoredRowsOfHeldKeys(DbConnection &connection, TDlgEditType kind)
{
    TDM::StoredRows rowsOfKey;
    connection.ForEachRow(SqlOfKind(kind).stored, {},
                          [&](const DbStatement &row) { ++rowsOfKey[row.Column(0).toLongLong()]; });
    return rowsOfKey;
}

} // namespace

// The keys of a set-wise operation on records are held in a table of the connection's temporary
// database while its statements run: SQLite reads that table by rowid, where a key list bound to each
// statement would be parsed and sorted into a set of its own by every statement that reads it. A run
// holds its keys once for its count, its stored check and its deletes. Holding a set replaces the one
// held before, unless it is the same set still as written: a mark written with the keys tells, since a
// rollback takes it back with them and another file's connection has neither.
void TDM::HoldKeys(const KeyList &IDs)
{
    Connection->ExecSQL(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS HeldKeys (ID INTEGER PRIMARY KEY);"
                                       "CREATE TEMP TABLE IF NOT EXISTS HeldKeysMark (Mark INTEGER)"));
    if (m_heldMark != 0 && IDs == m_heldKeys &&
        Connection->ExecSQLScalar(QStringLiteral("SELECT Mark FROM temp.HeldKeysMark")).toLongLong() ==
            m_heldMark)
        return;
    ReleaseKeys();
    static qint64 marks = 0;
    const qint64 mark = ++marks;
    Connection->ExecSQL(
        QStringLiteral("INSERT OR IGNORE INTO temp.HeldKeys (ID) SELECT value FROM json_each(:IDs)"),
        {KeyListText(IDs)});
    Connection->ExecSQL(QStringLiteral("INSERT INTO temp.HeldKeysMark (Mark) VALUES (:Mark)"), {mark});
    m_heldKeys = IDs;
    m_heldMark = mark;
}

void TDM::ReleaseKeys()
{
    m_heldMark = 0;
    m_heldKeys.clear();
    Connection->ExecSQL(QStringLiteral("DELETE FROM temp.HeldKeysMark; DELETE FROM temp.HeldKeys"));
}

QHash<TDM::Key, int> TDM::CountDependents(TDlgEditType TableType, const KeyList &IDs)
{
    HoldKeys(IDs);
    return DependentsOfHeldKeys(*Connection, TableType);
}

QHash<TDM::Key, int> TDM::GetDependedRecordsCounts(TDlgEditType TableType, const KeyList &IDs,
                                                   StoredRows *Stored)
{
    // The keys stay held for the run's deletes.
    HoldKeys(IDs);
    const QHash<Key, int> dependents = DependentsOfHeldKeys(*Connection, TableType);
    StoredRows rowsOfKey = StoredRowsOfHeldKeys(*Connection, TableType);
    QHash<Key, int> counts;
    counts.reserve(rowsOfKey.size());
    for (auto row = rowsOfKey.cbegin(); row != rowsOfKey.cend(); ++row)
        counts.insert(row.key(), dependents.value(row.key(), 0));
    if (Stored)
        *Stored = std::move(rowsOfKey);
    return counts;
}

TDM::StoredRows TDM::StoredRowsOfKeys(TDlgEditType TableType, const KeyList &IDs)
{
    HoldKeys(IDs);
    return StoredRowsOfHeldKeys(*Connection, TableType);
}

namespace
{

// The stored rows of exactly these keys, as far as Stored holds them.
TDM::StoredRows StoredRowsAmong(const TDM::StoredRows &Stored, const TDM::KeyList &IDs)
{
    TDM::StoredRows rowsOfKey;
    rowsOfKey.reserve(IDs.size());
    for (const TDM::Key key : IDs)
        if (const auto rows = Stored.constFind(key); rows != Stored.cend())
            rowsOfKey.insert(key, *rows);
    return rowsOfKey;
}

} // namespace

void TDM::DeleteStored(TDlgEditType TableType, const KeyList &IDs, const StoredRows *Stored)
{
    if (IDs.isEmpty())
        return;
    const KindSQL sql = SqlOfKind(TableType);
    const qsizetype wanted = QSet<Key>(IDs.cbegin(), IDs.cend()).size();
    // A file from another tool may hold twins under one key, which a delete by key would take
    // together though the user let go of one. Rows handed over may answer for more keys than
    // these (the records of a run the user kept): only these count.
    const QHash<Key, int> rowsOfKey =
        Stored ? StoredRowsAmong(*Stored, IDs) : StoredRowsOfKeys(TableType, IDs);
    if (rowsOfKey.size() != wanted)
        RaiseNotStored(QStringLiteral("Records to delete are missing from the configuration: %1 of %2.")
                           .arg(wanted - rowsOfKey.size())
                           .arg(wanted));
    const auto shared =
        std::count_if(rowsOfKey.cbegin(), rowsOfKey.cend(), [](int rows) { return rows > 1; });
    if (shared > 0) {
        throw DbFinding(QStringLiteral("Records to delete share their key with other records: %1 of %2. "
                                       "Nothing was deleted.")
                            .arg(shared)
                            .arg(wanted),
                        Connection->OpenFileName());
    }
    HoldKeys(IDs);
    for (const QString &statement : sql.deletes)
        Connection->ExecSQL(statement);
    ReleaseKeys();
}

void TDM::DeleteDivisions(const KeyList &IDs)
{
    DeleteStored(detDivisions, IDs, nullptr);
}

void TDM::DeleteGroups(const KeyList &IDs)
{
    DeleteStored(detGroups, IDs, nullptr);
}

void TDM::DeleteCourses(const KeyList &IDs)
{
    DeleteStored(detCourses, IDs, nullptr);
}

void TDM::DeleteDivisions(const KeyList &IDs, const StoredRows &Stored)
{
    DeleteStored(detDivisions, IDs, &Stored);
}

void TDM::DeleteGroups(const KeyList &IDs, const StoredRows &Stored)
{
    DeleteStored(detGroups, IDs, &Stored);
}

void TDM::DeleteCourses(const KeyList &IDs, const StoredRows &Stored)
{
    DeleteStored(detCourses, IDs, &Stored);
}

QSet<TDM::Key> TDM::CoursesInGroup(Key GroupID, const KeyList &CourseIDs)
{
    QSet<Key> linked;
    Connection->ForEachRow(
        QStringLiteral("SELECT DISTINCT CourseID FROM GroupsCourses WHERE GroupID=:GroupID AND ") +
            InKeys("CourseID", "CourseIDs"),
        {GroupID, KeyListText(CourseIDs)},
        [&](const DbStatement &row) { linked.insert(row.Column(0).toLongLong()); });
    return linked;
}

void TDM::LinkCoursesToGroup(Key GroupID, const KeyList &CourseIDs)
{
    if (CourseIDs.isEmpty())
        return;
    // A link names a stored group and stored courses; one to a record the file does not hold (never
    // posted, or removed by another program) would point at nothing, so none is written.
    if (StoredRowsOfKeys(detGroups, {GroupID}).isEmpty())
        RaiseNotStored(QStringLiteral("The group is not in the configuration. No course was added to it."));
    const qsizetype wanted = QSet<Key>(CourseIDs.cbegin(), CourseIDs.cend()).size();
    const qsizetype stored = StoredRowsOfKeys(detCourses, CourseIDs).size();
    if (stored != wanted)
        RaiseNotStored(QStringLiteral("Courses to add are missing from the configuration: %1 of %2. "
                                      "No course was added.")
                           .arg(wanted - stored)
                           .arg(wanted));
    Connection->ExecSQL(QStringLiteral("INSERT INTO GroupsCourses (GroupID, CourseID) "
                                       "SELECT :GroupID, value FROM json_each(:CourseIDs) ORDER BY key"),
                        {GroupID, KeyListText(CourseIDs)});
}

void TDM::UnlinkCoursesFromGroup(Key GroupID, const KeyList &CourseIDs)
{
    if (CourseIDs.isEmpty())
        return;
    Connection->ExecSQL(QStringLiteral("DELETE FROM GroupsCourses WHERE GroupID=:GroupID AND ") +
                            InKeys("CourseID", "CourseIDs"),
                        {GroupID, KeyListText(CourseIDs)});
}

void TDM::RunInTransaction(const std::function<void()> &work)
{
    Connection->StartTransaction();
    try {
        work();
        Connection->Commit();
    } catch (...) {
        // The first error is the one the user is told of; a failed rollback must not hide it.
        if (Connection->InTransaction()) {
            try {
                Connection->Rollback();
            } catch (const std::exception &error) {
                qWarning().noquote() << "Rollback failed:" << error.what();
            }
        }
        throw;
    }
}

// An edit changes no link, so the list as read answers for it. A course just stored cannot be in the
// list as read, yet a link row may name its key already (written by another program before the course
// was); the file answers for it.
bool TDM::IsInGroupCourses(Key CourseID)
{
    for (int row = 0; row < qGroupCourses->RecordCount(); ++row)
        if (qGroupCourses->ShownValue(row, qGroupCoursesCourseID).toLongLong() == CourseID)
            return true;
    return m_courseInserted && HasCurrentGroup() && IsCourseInGroup(qGroupGroupID->AsInteger(), CourseID);
}

bool TDM::HasCurrentGroup() const
{
    if (!qGroup->Active() || qGroup->CurrentRow() < 0 || qGroupGroupID->IsNull())
        return false;
    // A key no key can hold names no group a link could point at; its finding was told when the
    // group became current.
    try {
        qGroupGroupID->AsInteger();
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

void TDM::Reopen(DbDataSet *DataSet)
{
    // Everything read from the dataset is read again, a record of its details still pending too: the
    // caller has let it go.
    const QScopedValueRollback rereading(m_rereading, true);
    // The details take their parameter from the master's current row as it is now.
    if (DataSet == qGroup)
        return ReadGroups();
    if (DataSet == qGroupCourses)
        return qGroupAfterScroll(*qGroup);
    DataSet->Close();
    DataSet->Open();
    EmptyDetailsOfEmptyMaster(*DataSet);
}

void TDM::RaiseNotStored(const QString &Message) const
{
    throw ERecordNotStored(Message, Connection->OpenFileName());
}

void TDM::WriteLog(const QString &Value)
{
    if (IsWriteLog && Settings)
        MVCommon::WriteLog(Settings->LogFileName(), Value);
}

// The data module's own lookup reads the stored table of the language in force, not the table that
// the windows show through.
QString TDM::Translate(const QString &AString)
{
    return EditorLanguage::TranslateStored(AString);
}
