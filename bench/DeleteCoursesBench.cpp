// Deleting every course of a configuration, each linked to two groups, through the main window's delete
// action (dependency counts, a question per course answered Yes, the deletes, commit and reopen),
// against the same deletes done set-wise in plain SQL: one DELETE for the links and one for the
// courses in one transaction. Runs at 2 000 and 20 000 courses and prints, for each way and size, the
// median of the repetitions with their spread, the ratio of the medians, and how the window's time
// grows from the small size to the large one.
#include "BenchSupport.h"

#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <ScriptedDialogService.h>
#include <ui/DialogService.h>
#include <ui/ListView.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace
{

constexpr int kSmall = 2000;
constexpr int kLarge = 20000;
constexpr int kRepetitions = 7;
constexpr int kLinksPerCourse = 2;

using bench::Exec;
using bench::Folder;

int GroupsOf(int courses)
{
    return courses / 10;
}

void Step(sqlite3 *db, sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

// The configuration of this many courses that every repetition starts from, made once; each run
// works on a fresh copy.
QString Template(int courses)
{
    static std::map<int, QString> made;
    if (auto it = made.find(courses); it != made.end())
        return it->second;
    const QString path = Folder().filePath(QStringLiteral("template%1.mvcfg").arg(courses));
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
    const int groups = GroupsOf(courses);
    for (int g = 1; g <= groups; ++g) {
        const std::string title = "Group " + std::to_string(g);
        sqlite3_bind_int(group, 1, g);
        sqlite3_bind_text(group, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        Step(db, group);
    }
    for (int c = 1; c <= courses; ++c) {
        const std::string title = "Course " + std::to_string(c);
        sqlite3_bind_int(course, 1, c);
        sqlite3_bind_text(course, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        Step(db, course);
        for (int l = 0; l < kLinksPerCourse; ++l) {
            sqlite3_bind_int(link, 1, (c + l * 97) % groups + 1);
            sqlite3_bind_int(link, 2, c);
            Step(db, link);
        }
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(group);
    sqlite3_finalize(course);
    sqlite3_finalize(link);
    sqlite3_close(db);
    made[courses] = path;
    return path;
}

QString FreshCopy(int courses)
{
    const QString path = Folder().filePath(QStringLiteral("run.mvcfg"));
    QFile::remove(path);
    if (!QFile::copy(Template(courses), path))
        qFatal("cannot copy the configuration");
    return path;
}

int RowsLeft(const QString &path)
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

// Seconds of every repetition, by way and number of courses.
std::map<std::string, std::map<int, std::vector<double>>> g_samples;

void Record(benchmark::State &state, const char *way, std::chrono::steady_clock::duration took)
{
    const double seconds = std::chrono::duration<double>(took).count();
    state.SetIterationTime(seconds);
    g_samples[way][int(state.range(0))].push_back(seconds);
}

void BM_DeleteThroughWindow(benchmark::State &state)
{
    const int courses = int(state.range(0));
    for (auto _ : state) {
        const QString path = FreshCopy(courses);
        TfrmMain window;
        DM->OpenConfig(path);
        window.ShowEditor();
        window.Execute(window.findChild<QAction *>("CourseSetEditMode"));
        ListView *list = window.findChild<ListView *>("lvCourses");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
        ScriptedDialogService dialogs;
        for (int i = 0; i < courses; ++i)
            dialogs.Answer(DialogButton::Yes);
        ScopedDialogService scoped(dialogs);

        const auto start = std::chrono::steady_clock::now();
        window.Execute(window.findChild<QAction *>("CourseDel"));
        Record(state, "window", std::chrono::steady_clock::now() - start);

        DM->Connection->Close();
        if (dialogs.PendingAnswers() != 0 || RowsLeft(path) != 0)
            state.SkipWithError("the window did not delete every course");
    }
}

void BM_DeleteSetWise(benchmark::State &state)
{
    const int courses = int(state.range(0));
    for (auto _ : state) {
        const QString path = FreshCopy(courses);
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Exec(db, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL;"
                 "PRAGMA cache_size=10000");

        const auto start = std::chrono::steady_clock::now();
        std::string keys = "[";
        for (int c = courses; c >= 1; --c)
            keys += std::to_string(c) + (c > 1 ? "," : "]");
        Exec(db, "BEGIN");
        for (const char *sql :
             {"DELETE FROM GroupsCourses WHERE CourseID IN (SELECT value FROM json_each(?))",
              "DELETE FROM Courses WHERE CourseID IN (SELECT value FROM json_each(?))"}) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            sqlite3_bind_text(st, 1, keys.c_str(), int(keys.size()), SQLITE_STATIC);
            Step(db, st);
            sqlite3_finalize(st);
        }
        Exec(db, "COMMIT");
        Record(state, "set-wise SQL", std::chrono::steady_clock::now() - start);

        sqlite3_close(db);
        if (RowsLeft(path) != 0)
            state.SkipWithError("the statements did not delete every course");
    }
}

BENCHMARK(BM_DeleteThroughWindow)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->DisplayAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSetWise)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->DisplayAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Prints the median in ms with the lowest and highest repetition; answers the median.
double PrintFigure(const char *way, int courses)
{
    const std::vector<double> &samples = g_samples[way][courses];
    if (samples.empty())
        return 0;
    const double median = Median(samples);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    std::printf("  %-13s %8.1f ms  (%zu runs, %.1f-%.1f ms, spread %.0f%%)\n", way, median * 1000,
                samples.size(), *low * 1000, *high * 1000, median > 0 ? (*high - *low) / median * 100 : 0.0);
    return median;
}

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

    std::map<int, double> window;
    for (int courses : {kSmall, kLarge}) {
        std::printf("delete of %d ticked courses (medians):\n", courses);
        window[courses] = PrintFigure("window", courses);
        const double plain = PrintFigure("set-wise SQL", courses);
        if (window[courses] > 0 && plain > 0)
            std::printf("  window / set-wise SQL = %.2f (goal: at most 3)\n", window[courses] / plain);
    }
    if (window[kSmall] > 0 && window[kLarge] > 0)
        std::printf("window %d / %d courses = %.1fx (goal: at most 12x)\n", kLarge, kSmall,
                    window[kLarge] / window[kSmall]);
    return 0;
}
