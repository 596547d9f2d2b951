// A configuration of 100 000 courses as the editor writes it, against the same courses as another
// tool may store them: Enabled as the text 'True' or 'False', and that together with the titles as
// integers in a Title column declared without a type. Where a value is stored in another form than
// the field reads it in, the rows keep the stored form beside the converted one. For each form: the
// peak memory of a fresh process that opens the file in the window (this program started again with
// "--child peak <file>"), and re-opening the file in the running window until its lists are filled
// and the course list is drawn, against plain prepared statements reading the rows the window shows.
//
// MORVEL_BENCH_SHORT=1 runs 2 000 courses and three repetitions.
#include "BenchSupport.h"

#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <ScriptedDialogService.h>
#include <StartUp.h>
#include <ui/Application.h>
#include <ui/DialogService.h>
#include <ui/ListView.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using bench::Exec;

bool ShortRun()
{
    return qEnvironmentVariableIntValue("MORVEL_BENCH_SHORT") != 0;
}

// How a file stores its courses.
struct Form {
    const char *name;
    bool textFlags;     // Enabled as 'True' / 'False'
    bool integerTitles; // Title declared without a type, holding integers
};

const Form kForms[] = {
    {"the editor's own form", false, false},
    {"Enabled stored as 'True' / 'False'", true, false},
    {"Enabled stored as text and Title as integers", true, true},
};

// The file of `courses` courses in the given form: the benchmarks' configuration, rewritten with
// plain SQLite as another tool would have stored it.
QString ConfigOf(int courses, const Form &form)
{
    const QString own = bench::Configuration(bench::ConfigShape::Of(courses));
    if (!form.textFlags && !form.integerTitles)
        return own;
    const QString path = bench::Folder().filePath(
        QStringLiteral("stored-%1-%2-%3.mvcfg").arg(courses).arg(form.textFlags).arg(form.integerTitles));
    if (QFile::exists(path))
        return path;
    if (!QFile::copy(own, path))
        qFatal("cannot copy %s", qPrintable(own));
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    Exec(db, "BEGIN");
    if (form.textFlags)
        Exec(db, "UPDATE Courses SET Enabled = CASE Enabled WHEN 1 THEN 'True' ELSE 'False' END");
    if (form.integerTitles) {
        // "Course 123" becomes 123: the titles stay unique.
        Exec(db,
             "CREATE TABLE Other(CourseID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, Enabled BOOL,"
             " Title NOT NULL UNIQUE, Path NVARCHAR, Notes TEXT);"
             "INSERT INTO Other SELECT CourseID, Enabled, CAST(substr(Title, 8) AS INTEGER), Path, Notes"
             " FROM Courses;"
             "DROP TABLE Courses;"
             "ALTER TABLE Other RENAME TO Courses;"
             "CREATE UNIQUE INDEX IDX_Course_Title ON Courses(Title);");
    }
    Exec(db, "COMMIT");
    Exec(db, "VACUUM");
    // The file holds what it is meant to hold.
    sqlite3_stmt *check = bench::Prepare(
        db, "SELECT count(*), sum(typeof(Enabled) = 'text'), sum(typeof(Title) = 'integer') FROM Courses");
    if (sqlite3_step(check) != SQLITE_ROW || sqlite3_column_int(check, 0) != courses ||
        sqlite3_column_int(check, 1) != (form.textFlags ? courses : 0) ||
        sqlite3_column_int(check, 2) != (form.integerTitles ? courses : 0))
        qFatal("%s does not hold its courses in the form asked for", qPrintable(path));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return path;
}

ListView *Courses(TfrmMain &window)
{
    return window.findChild<ListView *>(QStringLiteral("lvCourses"));
}

// Opens a configuration as the user does, through the open action; the open dialog is answered by
// the scripted dialog service in force.
void Open(TfrmMain &window, const QString &path)
{
    static ScriptedDialogService dialogs;
    static ScopedDialogService scope(dialogs);
    dialogs.AnswerPath(path);
    window.Execute(window.findChild<QAction *>(QStringLiteral("FileOpen")));
    if (dialogs.PendingAnswers() != 0 || DM->Connection->Database() != path)
        qFatal("the window did not open %s", qPrintable(path));
}

void ShowCourses(TfrmMain &window)
{
    window.findChild<QTabWidget *>(QStringLiteral("tcMain"))
        ->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("tabCourses")));
}

void CheckFilled(TfrmMain &window)
{
    if (Courses(window)->Count() != DM->qCourse->RecordCount() || Courses(window)->Count() == 0)
        qFatal("the course list was not filled");
}

// Opens the configuration into the window and lets it draw: the course list is the page shown.
double WindowRun(TfrmMain &window, const QString &path)
{
    DM->Connection->Close();
    QApplication::processEvents();
    const double seconds = bench::Seconds([&] {
        Open(window, path);
        QApplication::processEvents();
    });
    CheckFilled(window);
    return seconds;
}

// The rows the window shows, read with prepared statements: the option rows, every course, every
// division, the groups of the first division and the courses of its first group.
double PlainRun(const QString &path)
{
    sqlite3 *db = nullptr;
    // Open and read, as the window does; the window keeps its connection open, so closing is not timed.
    const double seconds = bench::Seconds([&] {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Exec(db, "PRAGMA foreign_keys = ON; PRAGMA cache_size = 10000; PRAGMA synchronous = NORMAL;");
        // Every column of every row; answers the first column of the first row.
        const auto readAll = [db](const char *sql, sqlite3_int64 param = -1) {
            sqlite3_stmt *st = bench::Prepare(db, sql);
            if (param >= 0)
                sqlite3_bind_int64(st, 1, param);
            sqlite3_int64 first = 0;
            bool any = false;
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (!any)
                    first = sqlite3_column_int64(st, 0);
                any = true;
                for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                    if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    else
                        benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            }
            sqlite3_finalize(st);
            return first;
        };
        readAll("SELECT * FROM Main");
        readAll("SELECT * FROM Report");
        readAll("SELECT * FROM Courses ORDER BY Title");
        const sqlite3_int64 division = readAll("SELECT * FROM Divisions ORDER BY Title");
        const sqlite3_int64 group =
            readAll("SELECT * FROM Groups WHERE DivisionID=:DivisionID ORDER BY Title", division);
        readAll("SELECT gc.CourseID, c.Title, c.Path FROM Courses as c LEFT JOIN GroupsCourses as gc on "
                "c.CourseID=gc.CourseID WHERE gc.GroupID=:GroupID",
                group);
    });
    sqlite3_close(db);
    return seconds;
}

// The child: opens the file into the window ("" opens nothing) and prints the peak memory in KiB.
int Child(int argc, char **argv, const QString &file)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvel Configurator"));
    StartUp::WireServices();
    TDM dm;
    EditorLanguage::Start();
    TfrmMain window;
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
    if (!file.isEmpty()) {
        Open(window, file);
        ShowCourses(window);
        QApplication::processEvents();
        CheckFilled(window);
    }
    std::printf("%lld\n", bench::PeakRssKiB());
    std::fflush(stdout);
    _exit(0); // the peak is measured, not the tear-down
}

QString g_program;

double PeakMiB(const QString &file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(g_program, {QStringLiteral("--child"), QStringLiteral("peak"), file});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("the child for %s failed", qPrintable(file));
    bool ok = false;
    const double kib = child.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok || kib <= 0)
        qFatal("the child for %s printed no peak", qPrintable(file));
    return kib / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return Child(1, argv, argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());

    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    Application app(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
    StartUp::WireServices();
    TDM dm;
    EditorLanguage::Start();
    TfrmMain window;
    window.resize(900, 600);
    window.show();

    const int courses = ShortRun() ? 2000 : 100000;
    const int repetitions = ShortRun() ? 3 : bench::kRepetitions;
    std::vector<QString> paths;
    for (const Form &form : kForms)
        paths.push_back(ConfigOf(courses, form));
    std::printf("%d courses, files on %s, read from the system's page cache by both sides\n", courses,
                bench::MediumOf(paths.front()).c_str());

    Open(window, paths.front());
    ShowCourses(window);
    std::vector<bench::Comparison> reopen;
    for (size_t i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        reopen.push_back(bench::Compare(
            repetitions, [&] { return WindowRun(window, path); },
            [&] {
                // The plain statements read with the window's connection closed, as the window does.
                DM->Connection->Close();
                return PlainRun(path);
            }));
        const std::string label = std::string("window re-open, ") + kForms[i].name +
                                  ": window / plain SQLite reading the same rows";
        // The goals are set for the full size.
        bench::PrintComparison(label.c_str(), reopen.back(), i == 0 || ShortRun() ? nullptr : "<= 1.7");
    }
    DM->Connection->Close();

    const bench::Samples empty = bench::Repeat(repetitions, [] { return PeakMiB(QString()); });
    std::printf("peak memory, whole process, empty window: median %.1f MiB (%.1f .. %.1f, %d runs)\n",
                empty.Median(), empty.Min(), empty.Max(), empty.Count());
    double ownPeak = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const bench::Samples peak = bench::Repeat(repetitions, [&] { return PeakMiB(paths[i]); });
        if (i == 0)
            ownPeak = peak.Median();
        std::printf("peak memory, whole process, %d courses, %s: median %.1f MiB (%.1f .. %.1f, %d runs)",
                    courses, kForms[i].name, peak.Median(), peak.Min(), peak.Max(), peak.Count());
        if (i == 0)
            std::printf("\n");
        else
            std::printf("; %.0f bytes a course more than the editor's own form%s\n",
                        (peak.Median() - ownPeak) * 1024.0 * 1024.0 / courses,
                        ShortRun() ? "" : "; goal <= 60 MiB");
        std::fflush(stdout);
    }
    return 0;
}
