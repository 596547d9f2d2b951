// Deleting every course of a configuration, each linked to two groups, through the main window's delete
// action (dependency counts, a question per course answered Yes, the deletes, commit and reopen),
// against the same deletes done set-wise in plain SQL: one DELETE for the links and one for the
// courses in one transaction. Runs at 2 000, 20 000 and 200 000 courses, or at the sizes named on its
// command line, and prints, for each size, the medians with their spread and the ratio, and how the
// window's time grows from each size to the next against how the plain SQL's own time grows. A cost
// that only shows among many records (a second pass over the keys) is a small part of the time at the
// small sizes: the largest is where it shows.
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace
{

// The sizes measured unless the command line names others ("DeleteCoursesBench 200000").
const std::vector<int> kSizes = {2000, 20000, 200000};
constexpr int kLinksPerCourse = 2;

using bench::Exec;
using bench::Folder;

// The configuration of this many courses that every repetition starts from, made once; each run
// works on a fresh copy.
QString Template(int courses)
{
    bench::ConfigShape shape = bench::ConfigShape::Of(courses);
    shape.linksPerCourse = kLinksPerCourse;
    return bench::Configuration(shape);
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
    sqlite3_stmt *st =
        bench::Prepare(db, "SELECT (SELECT COUNT(*) FROM Courses) + (SELECT COUNT(*) FROM GroupsCourses)");
    sqlite3_step(st);
    const int left = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return left;
}

// One run through the window on a fresh copy; answers the seconds of the delete action alone.
double WindowRun(int courses)
{
    const QString path = FreshCopy(courses);
    TfrmMain window;
    DM->OpenConfig(path);
    window.ShowEditor();
    window.Execute(window.findChild<QAction *>("CourseSetEditMode"));
    auto *list = window.findChild<ListView *>("lvCourses");
    for (int i = 0; i < list->Count(); ++i)
        list->SetChecked(i, true);
    ScriptedDialogService dialogs;
    for (int i = 0; i < courses; ++i)
        dialogs.Answer(DialogButton::Yes);
    ScopedDialogService scoped(dialogs);

    const double seconds = bench::Seconds([&] { window.Execute(window.findChild<QAction *>("CourseDel")); });

    DM->Connection->Close();
    if (dialogs.PendingAnswers() != 0 || RowsLeft(path) != 0)
        qFatal("the window did not delete every course");
    return seconds;
}

// The same deletes set-wise with plain SQLite, on the connection settings the editor uses.
double SetWiseRun(int courses)
{
    const QString path = FreshCopy(courses);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL;"
             "PRAGMA cache_size=10000");

    const double seconds = bench::Seconds([&] {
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
            bench::Step(db, st);
            sqlite3_finalize(st);
        }
        Exec(db, "COMMIT");
    });

    sqlite3_close(db);
    if (RowsLeft(path) != 0)
        qFatal("the statements did not delete every course");
    return seconds;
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
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int courses = std::atoi(argv[i]); courses > 0)
            sizes.push_back(courses);
    if (sizes.empty())
        sizes = bench::Sizes(kSizes, {200, 1000});

    // Both sides commit once; on a disk its sync is a good part of either time.
    std::printf("configurations on %s\n", bench::MediumOf(Template(sizes.front())).c_str());
    std::map<int, bench::Comparison> runs;
    for (int courses : sizes) {
        runs[courses] = bench::Compare(
            bench::Repetitions(), [&] { return WindowRun(courses); }, [&] { return SetWiseRun(courses); });
        const std::string label =
            "delete of " + std::to_string(courses) + " ticked courses: window / set-wise plain SQL";
        bench::PrintComparison(label.c_str(), runs[courses], "<= 2");
    }
    for (size_t i = 1; i < sizes.size(); ++i) {
        const int from = sizes[i - 1];
        const int to = sizes[i];
        const std::string label =
            "delete, growth from " + std::to_string(from) + " to " + std::to_string(to) + " courses";
        bench::PrintGrowth(label.c_str(), runs[from], runs[to], "<= 1.2");
    }
    return 0;
}
