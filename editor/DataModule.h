// The editor's data module: the connection to the open configuration file, the datasets over its
// tables, the schema script of a new configuration, and the counting queries the delete and link
// handlers use. It never touches a widget; the main window binds its widgets to the datasets.
#pragma once

#include <db/DbConnection.h>
#include <db/DbDataSet.h>
#include <db/DbField.h>

#include <QObject>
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
    // with a settings object made as for a missing file. Unset: the error is only logged by Qt.
    using LoadErrorHandler = std::function<void(const std::exception &error)>;
    static void SetLoadErrorHandler(LoadErrorHandler handler);

    // Creates the schema and the first rows in FileName, then closes the connection.
    void CreateConfig(const QString &FileName);
    // Connects to FileName and opens the datasets; qMain and qReport are left in edit state.
    void OpenConfig(const QString &FileName);

    // Posts each of qMain, qReport, qDivision, qGroup and qCourse, in this order, that is in insert or
    // edit state; the others are left alone. A refused post raises and leaves the datasets after it
    // in their states.
    void PostPending();

    // How many rows depend on a record: the link rows of a course (detCourses), the groups of a
    // division (detDivisions), the link rows of a group (detGroups).
    int GetDependedRecordsCount(TDlgEditType TableType, int ID);
    // Whether a link row (GroupID, CourseID) exists.
    bool IsCourseInGroup(int GroupID, int CourseID);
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

    DbField *qReportAllowExport;
    DbField *qReportAllowPrint;
    DbField *qReportAutoSave;
    DbField *qReportFormat;
    DbField *qReportFolderName;

private:
    void CreateComponents();
    bool IsWriteLog = false;
    std::unique_ptr<TConfigManagerSettings> m_settings; // reached through the global Settings
};

// The one data module of the program, and the settings object it owns.
extern TDM *DM;
extern TConfigManagerSettings *Settings;
