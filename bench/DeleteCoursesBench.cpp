// Deleting 2 000 ticked courses, each linked to groups, through the main window's delete action
// (dependency count, question answered Yes, the two statements per course, commit and reopen), against
// the same two statements per course run directly with prepared SQLite statements in one
// transaction. Prints both times and their ratio.
#include "BenchSupport.h"

#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <ScriptedDialogService.h>
#include <ui/ActionUpdater.h>
#include <ui/DialogService.h>
#include <ui/ListView.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace
{

constexpr int kCourses = 2000;
constexpr int kGroups = 200;
constexpr int kLinksPerCourse = 2;

using bench::Exec;
using bench::Folder;

void Step(sqlite3 *db, sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

// The configuration every iteration starts from, made once; each run works on a fresh copy.
QString Template()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = Folder().filePath(QStringLiteral("template.mvcfg"));
    DM->CreateConfig(path);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO Divisions(DivisionID, Title, Path) VALUES (1, 'Division', '/d')");
    sqlite3_stmt *group, *course, *link;
    sqlite3_prepare_v2(db, "INSERT INTO Groups(GroupID, DivisionID, Title, Path) VALUES (?, 1, ?, '/g')", -1,
                       &group, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Courses(CourseID, Enabled, Title, Path) VALUES (?, 1, ?, '/c')", -1,
                       &course, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO GroupsCourses(GroupID, CourseID) VALUES (?, ?)", -1, &link, nullptr);
    for (int g = 1; g <= kGroups; ++g) {
        const std::string title = "Group " + std::to_string(g);
        sqlite3_bind_int(group, 1, g);
        sqlite3_bind_text(group, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        Step(db, group);
    }
    for (int c = 1; c <= kCourses; ++c) {
        const std::string title = "Course " + std::to_string(c);
        sqlite3_bind_int(course, 1, c);
        sqlite3_bind_text(course, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        Step(db, course);
        for (int l = 0; l < kLinksPerCourse; ++l) {
            sqlite3_bind_int(link, 1, (c + l * 97) % kGroups + 1);
            sqlite3_bind_int(link, 2, c);
            Step(db, link);
        }
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(group);
    sqlite3_finalize(course);
    sqlite3_finalize(link);
    sqlite3_close(db);
    return path;
}

QString FreshCopy()
{
    const QString path = Folder().filePath(QStringLiteral("run.mvcfg"));
    QFile::remove(path);
    if (!QFile::copy(Template(), path))
        qFatal("cannot copy the configuration");
    return path;
}

int CoursesLeft(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT (SELECT COUNT(*) FROM Courses) + (SELECT COUNT(*) FROM GroupsCourses)", -1,
                       &st, nullptr);
    sqlite3_step(st);
    const int left = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return left;
}

double g_handlerSeconds = 0;
double g_directSeconds = 0;

double Best(double best, double seconds)
{
    return best == 0 || seconds < best ? seconds : best;
}

void BM_DeleteThroughWindow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = FreshCopy();
        TfrmMain window;
        DM->OpenConfig(path);
        window.ShowEditor();
        window.Execute(window.findChild<QAction *>("CourseSetEditMode"));
        auto *courses = window.findChild<ListView *>("lvCourses");
        for (int i = 0; i < courses->count(); ++i)
            courses->SetChecked(i, true);
        ScriptedDialogService dialogs;
        for (int i = 0; i < kCourses; ++i)
            dialogs.Answer(DialogButton::Yes);
        ScopedDialogService scoped(dialogs);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        window.Execute(window.findChild<QAction *>("CourseDel"));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        state.PauseTiming();
        g_handlerSeconds = Best(g_handlerSeconds, took.count());
        if (dialogs.PendingAnswers() != 0 || CoursesLeft(path) != 0)
            state.SkipWithError("the window did not delete every course");
        DM->Connection->Close();
        state.ResumeTiming();
    }
}

void BM_DeleteDirectly(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = FreshCopy();
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Exec(db, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL");
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt *links, *course;
        Exec(db, "BEGIN");
        sqlite3_prepare_v2(db, "DELETE FROM GroupsCourses WHERE CourseID=:CourseID", -1, &links, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM Courses WHERE CourseID=:CourseID", -1, &course, nullptr);
        for (int c = kCourses; c >= 1; --c) {
            sqlite3_bind_int(links, 1, c);
            Step(db, links);
            sqlite3_bind_int(course, 1, c);
            Step(db, course);
        }
        sqlite3_finalize(links);
        sqlite3_finalize(course);
        Exec(db, "COMMIT");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        state.PauseTiming();
        g_directSeconds = Best(g_directSeconds, took.count());
        sqlite3_close(db);
        if (CoursesLeft(path) != 0)
            state.SkipWithError("the statements did not delete every course");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DeleteThroughWindow)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDirectly)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    EditorLanguage::Start();
    TDM dm;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_handlerSeconds > 0 && g_directSeconds > 0)
        std::printf(
            "delete of %d ticked courses: window %.1f ms, direct %.1f ms, ratio %.2f (aim: at most 3)\n",
            kCourses, g_handlerSeconds * 1000, g_directSeconds * 1000, g_handlerSeconds / g_directSeconds);
    return 0;
}
