// Helpers for the benchmarks that drive the editor's main window: opening a configuration as the
// user does, the timed re-open, the plain prepared statements that read the rows the window shows,
// and the peak memory of a child process that opens a file into the window.
#pragma once

#include "BenchSupport.h"

#include <DataModule.h>
#include <Main.h>
#include <ScriptedDialogService.h>
#include <ui/DialogService.h>
#include <ui/ListView.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTabWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace bench
{

inline ListView *Courses(TfrmMain &window)
{
    return window.findChild<ListView *>(QStringLiteral("lvCourses"));
}

// Opens a configuration as the user does, through the open action; the open dialog is answered by
// the scripted dialog service in force.
inline void Open(TfrmMain &window, const QString &path)
{
    static ScriptedDialogService dialogs;
    static ScopedDialogService scope(dialogs);
    dialogs.AnswerPath(path);
    window.Execute(window.findChild<QAction *>(QStringLiteral("FileOpen")));
    if (dialogs.PendingAnswers() != 0 || DM->Connection->Database() != path)
        qFatal("the window did not open %s", qPrintable(path));
}

// Shows the course list as the page of the editor.
inline void ShowCourses(TfrmMain &window)
{
    window.findChild<QTabWidget *>(QStringLiteral("tcMain"))
        ->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("tabCourses")));
}

// Ends the benchmark unless the course list holds every course of the open configuration.
inline void CheckFilled(TfrmMain &window)
{
    if (Courses(window)->Count() != DM->qCourse->RecordCount() || Courses(window)->Count() == 0)
        qFatal("the course list was not filled");
}

// Shows a window and waits until the platform has exposed it.
inline void WaitUntilShown(QWidget &window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
}

// Opens the configuration into the window and lets it draw: the course list is the page shown.
inline double WindowRun(TfrmMain &window, const QString &path)
{
    DM->Connection->Close();
    QApplication::processEvents();
    const double seconds = Seconds([&] {
        Open(window, path);
        QApplication::processEvents();
    });
    CheckFilled(window);
    return seconds;
}

// The rows the window shows, read with prepared statements: the option rows, every course, every
// division, the groups of the first division and the courses of its first group.
inline double PlainRun(const QString &path)
{
    sqlite3 *db = nullptr;
    // Open and read, as the window does; the window keeps its connection open, so closing is not timed.
    const double seconds = Seconds([&] {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Exec(db, "PRAGMA foreign_keys = ON; PRAGMA cache_size = 10000; PRAGMA synchronous = NORMAL;");
        // Every column of every row; answers the first column of the first row.
        const auto readAll = [db](const char *sql, sqlite3_int64 param = -1) {
            sqlite3_stmt *st = Prepare(db, sql);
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

// The child side of PeakMiB: opens `file` into the shown window ("" opens nothing), turns to the
// course list, prints the peak memory of the process in KiB and ends the process (the peak is
// measured, not the tear-down).
[[noreturn]] inline void PrintPeakAfterOpening(TfrmMain &window, const QString &file)
{
    if (!file.isEmpty()) {
        Open(window, file);
        ShowCourses(window);
        QApplication::processEvents();
        CheckFilled(window);
    }
    std::printf("%lld\n", PeakRssKiB());
    std::fflush(stdout);
    _exit(0);
}

// The peak memory in MiB of a child process: this program started again with
// "--child <what> <file>", which prints its peak in KiB.
inline double PeakMiB(const QString &file, const QString &what = QStringLiteral("peak"))
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, file});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("the child %s for %s failed", qPrintable(what), qPrintable(file));
    bool ok = false;
    const double kib = child.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok || kib <= 0)
        qFatal("the child %s for %s printed no peak", qPrintable(what), qPrintable(file));
    return kib / 1024.0;
}

} // namespace bench
