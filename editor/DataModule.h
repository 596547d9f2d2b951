// The editor's data module: the connection to the open configuration file, the datasets over its
// tables, the schema script of a new configuration, and the queries and statements of the delete
// runs and of the courses of a group. It never touches a widget; the main window binds its widgets
// to the datasets.
#pragma once

#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <db/DbField.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class TConfigManagerSettings;

// The kind of record the edit dialog and the dependency count work on.
enum TDlgEditType { detCourses = 0, detDivisions = 1, detGroups = 2 };

class TDM : public QObject
{
    Q_OBJECT
public:
    // Creating the module loads the settings (DataModuleCreate) and makes it the global DM when
    // none is set; destroying it releases the settings.
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Start-up and shut-down handlers: load the settings into the global Settings; release them.
    void DataModuleCreate();
    void DataModuleDestroy();

    // Called when the settings file could not be loaded at creation; the module then goes on
    // with a settings object made as for a missing file. The error names the file and says that it
    // is left as it is. Unset: the error is only logged by Qt.
    using LoadErrorHandler = std::function<void(const std::exception &error)>;
    static void SetLoadErrorHandler(LoadErrorHandler handler);
    // Whether the settings file could not be read at creation. Its bytes are all the user has of
    // the stored settings, so the run's defaults are never written over it.
    bool SettingsFileUnreadable() const { return m_settingsFileUnreadable; }

    // Creates the schema and the first rows in FileName, then closes the connection.
    void CreateConfig(const QString &FileName);
    // Connects to FileName and opens the datasets; qMain and qReport are left in edit state. A value
    // of the file that a record's details cannot be read by (DbFinding) leaves those details empty
    // and the file open; the finding is kept for TakeOpenFinding. Each such finding is raised once
    // per open: the record's details stay empty each time it becomes current, without a word.
    void OpenConfig(const QString &FileName);
    // The finding of the last OpenConfig, once; null when there was none.
    std::exception_ptr TakeOpenFinding();

    // Posts each of qMain, qReport, qDivision, qGroup and qCourse, in this order, that is in insert or
    // edit state; the others are left alone. A refused post raises and leaves the datasets after it
    // in their states.
    void PostPending();

    // Record keys are SQLite integers, 64-bit: a file written by another tool may hold any of them,
    // so a key is never cut to a smaller type on its way from a list to a statement.
    using Key = qint64;
    using KeyList = QList<Key>;

    // How many rows depend on a record: the link rows of a course (detCourses), the groups of a
    // division (detDivisions), the link rows of a group (detGroups).
    int GetDependedRecordsCount(TDlgEditType TableType, Key ID);
    // Whether a link row (GroupID, CourseID) exists.
    bool IsCourseInGroup(Key GroupID, Key CourseID);

    // The operations of the delete runs and of the courses of a group take their keys as one set:
    // each runs the same few statements however many keys it is given, so a run over thousands of
    // records reads GroupsCourses once rather than once per record. They take part in the unit of
    // work that RunInTransaction holds and raise DbError when a statement fails.

    // How many stored records each key names: a key that names none is absent, and a key names
    // more than one only in a file from another tool that holds twins under one key.
    using StoredRows = QHash<Key, int>;

    // GetDependedRecordsCount for many records at once: the count by key, for each key that names
    // a stored record. A key that names none is left out of the answer. Stored, when given, is set
    // to the stored records of each key, read by the same query, for the delete of the same run.
    QHash<Key, int> GetDependedRecordsCounts(TDlgEditType TableType, const KeyList &IDs,
                                             StoredRows *Stored = nullptr);
    // Delete the records with these keys: a division takes its groups with it (the cascade), a
    // group leaves its course links, a course loses its links first. Raises, before anything is
    // deleted, when a key names no stored record, or names twins that a delete by key would take
    // together: a run never skips or takes a record silently.
    void DeleteDivisions(const KeyList &IDs);
    void DeleteGroups(const KeyList &IDs);
    void DeleteCourses(const KeyList &IDs);
    // The same with the stored records of the keys as GetDependedRecordsCounts found them earlier
    // in the same unit of work, with nothing written between: the file cannot have changed them
    // meanwhile, so the delete does not read them again. A key they leave out counts as not stored.
    void DeleteDivisions(const KeyList &IDs, const StoredRows &Stored);
    void DeleteGroups(const KeyList &IDs, const StoredRows &Stored);
    void DeleteCourses(const KeyList &IDs, const StoredRows &Stored);
    // Which of these courses the group has a link row to.
    QSet<Key> CoursesInGroup(Key GroupID, const KeyList &CourseIDs);
    // Writes one link row per course, in the order given. Raises, before anything is written, when
    // the group or a course is not stored.
    void LinkCoursesToGroup(Key GroupID, const KeyList &CourseIDs);
    // Removes every link row between the group and these courses.
    void UnlinkCoursesFromGroup(Key GroupID, const KeyList &CourseIDs);

    // Runs work as one unit on the open configuration: a transaction is started before it and
    // committed after it. Should work (or the commit) fail, everything it did is rolled back and the
    // error goes on to the caller, so a run never leaves half its changes behind.
    void RunInTransaction(const std::function<void()> &work);
    // Reads a dataset's rows afresh from the file, and with them every list that depends on it: the
    // groups are read for the current division and the courses of a group for the current group, as
    // the master rows are now (a row posted since has its key), and a master that comes back empty
    // empties its details. A record still pending in them is dropped: the caller asks the user first.
    void Reopen(DbDataSet *DataSet);
    // Whether a stored group is current, whose key the link statements take (a key no field can read
    // is none).
    bool HasCurrentGroup() const;
    // Raises the error of a run that names a record the file no longer holds (another program
    // deleted it, or the list shows a row that was never stored): ERecordNotStored, naming the open
    // file, which ends the run and is shown under the same caption as a failed statement.
    [[noreturn]] void RaiseNotStored(const QString &Message) const;
    // Appends a log line when logging is on (it never is in this program).
    void WriteLog(const QString &Value);
    // The Russian line of the stored translation table for AString; empty when it has none.
    QString Translate(const QString &AString);

    // The schema script "CreateConfig", each line followed by a line feed: the text a new file
    // is created from, fixed byte for byte because the reader reads the same file.
    static QString CreateConfigScript();

    // Event handlers wired to the datasets and fields below.
    void qDivisionAfterScroll(DbDataSet &DataSet);
    void qGroupAfterScroll(DbDataSet &DataSet);
    void qDivisionAfterInsert(DbDataSet &DataSet);
    void qGroupAfterInsert(DbDataSet &DataSet);
    void qCourseAfterInsert(DbDataSet &DataSet);
    void qReportFormatGetText(DbField &Sender, QString &Text, bool DisplayText);
    void qReportFormatSetText(DbField &Sender, const QString &Text);

    // Components. Owned by the module.
    DbConnection *Connection;
    DbDataSet *qMain;
    DbDataSet *qDivision;
    DbDataSet *qGroup;
    DbDataSet *qCourse;
    DbDataSet *qGroupCourses;
    DbDataSet *qReport;

    DbField *qMainAutoConfig;
    DbField *qMainBasePathForCourses;
    DbField *qMainBasePathForGroups;
    DbField *qMainAllowUserRegistration;
    DbField *qMainWriteBookHistory;
    DbField *qMainViewBookHistory;
    DbField *qMainViewRecentBooks;
    DbField *qMainViewToolbar;
    DbField *qMainViewMenu;
    DbField *qMainAllowUpdateBookHistory;
    DbField *qMainAllowClearBookHistory;

    DbField *qDivisionDivisionID;
    DbField *qDivisionEnabled;
    DbField *qDivisionTitle;
    DbField *qDivisionPath;
    DbField *qDivisionNotes;

    DbField *qGroupGroupID;
    DbField *qGroupDivisionID;
    DbField *qGroupEnabled;
    DbField *qGroupTitle;
    DbField *qGroupPath;
    DbField *qGroupNotes;

    DbField *qCourseCourseID;
    DbField *qCourseEnabled;
    DbField *qCourseTitle;
    DbField *qCoursePath;
    DbField *qCourseNotes;

    DbField *qGroupCoursesTitle;
    DbField *qGroupCoursesPath;
    DbField *qGroupCoursesCourseID;
    // The column qGroupCoursesCourseID reads: the link row's, not the course's.
    static constexpr const char *qGroupCoursesCourseIDColumn = "GroupsCourses.CourseID";

    DbField *qReportAllowExport;
    DbField *qReportAllowPrint;
    DbField *qReportAutoSave;
    DbField *qReportFormat;
    DbField *qReportFolderName;

private:
    void CreateComponents();
    // Reads the groups of the current division, and with them the courses of the first group.
    void ReadGroups();
    // Opens the details of a master's current row, given its key (0 when it has none, null when no
    // key can hold its value; neither matches a row). Raises the finding about a key that cannot be
    // read, unless it was raised before since the file was opened.
    void OpenDetailsOf(const DbField &key, const std::function<void(const QVariant &key)> &open);
    // The key's value as an integer (NULL reads as 0); null when no key can hold it.
    static QVariant KeyOrNull(const DbField &key);
    // Whether the group's course list holds the course, or would once read again.
    bool IsInGroupCourses(Key CourseID);
    // How many stored records of the kind each of these keys names; a key that names none is absent.
    StoredRows StoredRowsOfKeys(TDlgEditType TableType, const KeyList &IDs);
    // Stored: the rows a run's count read for these keys, or null to read them here.
    void DeleteStored(TDlgEditType TableType, const KeyList &IDs, const StoredRows *Stored);
    QHash<Key, int> CountDependents(TDlgEditType TableType, const KeyList &IDs);
    // Holds the keys for the set-wise statements that follow (see DataModule.cpp); ReleaseKeys empties them.
    void HoldKeys(const KeyList &IDs);
    void ReleaseKeys();
    KeyList m_heldKeys;    // the keys held last
    qint64 m_heldMark = 0; // the mark written beside them; 0: none held
    bool IsWriteLog = false;
    bool m_rereading = false;                           // inside Reopen
    bool m_courseInserted = false;                      // whether the course posted last was a new one
    std::unique_ptr<TConfigManagerSettings> m_settings; // reached through the global Settings
    bool m_settingsFileUnreadable = false;
    std::exception_ptr m_openFinding;
    // The findings about the open file's values raised so far, by their text.
    QSet<QString> m_toldFindings;
};

// The one data module of the program, and the settings object it owns.
extern TDM *DM;
extern TConfigManagerSettings *Settings;
