// Deleting every course of a configuration, each linked to two groups, through the main window's delete
// action (dependency counts, a question per course answered Yes, the deletes, commit and reopen),
// against the same deletes done set-wise in plain SQL: one DELETE for the links and one for the
// courses in one transaction. Runs at 2 000, 20 000 and 200 000 courses, or at the sizes named on its
// command line ("--spread" or "--compact" for one shape; "--window-only" for one window run of each,
// for a profiler), on two shapes of file: a spread one (titles in another order than the keys, each
// course's links far apart among the groups, notes) and a compact one (titles in key order, the links
// of neighbouring courses in neighbouring groups, no notes). The plain SQL is quicker on the compact
// one, so more of the window's own time shows there. Prints, for each shape and size, the medians with
// their spread and the ratio, and how the window's time grows from each size to the next against how
// the plain SQL's own time grows. A cost that only shows among many records (a second pass over the
// keys) is a small part of the time at the small sizes: the largest is where it shows.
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The sizes measured unless the command line names others ("DeleteCoursesBench 200000").
const std::vector<int> kSizes = {2000, 20000, 200000};
constexpr int kLinksPerCourse = 2;

using bench::Exec;
using bench::Folder;

enum class Shape { Spread, Compact };

const char *NameOf(Shape shape)
{
    return shape == Shape::Spread ? "spread file" : "compact file";
}

// A group per ten courses, a division per ten groups; each course is linked to its own group and the
// next one, the links written group by group; a title is its key in digits.
QString CompactConfiguration(int courses)
{
    const QString path = Folder().filePath(QStringLiteral("compact-%1.mvcfg").arg(courses));
    DM->CreateConfig(path);
    DM->Connection->Close();
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    const int groups = std::max(1, courses / 10);
    const int divisions = std::max(1, groups / 10);
    Exec(db, "BEGIN");
    sqlite3_stmt *division =
        bench::Prepare(db, "INSERT INTO Divisions(DivisionID, Title, Path) VALUES (?, ?, ?)");
    sqlite3_stmt *group =
        bench::Prepare(db, "INSERT INTO Groups(GroupID, DivisionID, Title, Path) VALUES (?, ?, ?, ?)");
    sqlite3_stmt *course =
        bench::Prepare(db, "INSERT INTO Courses(CourseID, Enabled, Title, Path) VALUES (?, 1, ?, ?)");
    sqlite3_stmt *link = bench::Prepare(db, "INSERT INTO GroupsCourses(GroupID, CourseID) VALUES (?, ?)");
    char title[32];
    for (int d = 1; d <= divisions; ++d) {
        std::snprintf(title, sizeof title, "Division %07d", d);
        sqlite3_bind_int(division, 1, d);
        bench::BindText(division, 2, title);
        bench::BindText(division, 3, "/divisions/" + std::to_string(d));
        bench::Step(db, division);
    }
    for (int g = 1; g <= groups; ++g) {
        std::snprintf(title, sizeof title, "Group %07d", g);
        sqlite3_bind_int(group, 1, g);
        sqlite3_bind_int(group, 2, 1 + (g - 1) / 10 % divisions);
        bench::BindText(group, 3, title);
        bench::BindText(group, 4, "/groups/" + std::to_string(g));
        bench::Step(db, group);
    }
    for (int c = 1; c <= courses; ++c) {
        std::snprintf(title, sizeof title, "Course %07d", c);
        sqlite3_bind_int(course, 1, c);
        bench::BindText(course, 2, title);
        bench::BindText(course, 3, "/srv/morvel/courses/" + std::to_string(c));
        bench::Step(db, course);
    }
    // Group g holds the courses it owns and those of the group before it (the last before the first);
    // course c belongs to group (c - 1) / 10 + 1, the last group also to the rest.
    const auto owned = [&](int g, auto visit) {
        for (int c = (g - 1) * 10 + 1; c <= (g == groups ? courses : g * 10); ++c)
            visit(c);
    };
    for (int g = 1; g <= groups; ++g)
        for (int owner : {g, g > 1 ? g - 1 : groups})
            owned(owner, [&](int c) {
                sqlite3_bind_int(link, 1, g);
                sqlite3_bind_int(link, 2, c);
                bench::Step(db, link);
            });
    for (sqlite3_stmt *st : {division, group, course, link})
        sqlite3_finalize(st);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

// The configuration of this shape and size that every repetition starts from, made once; each run
// works on a fresh copy.
QString Template(Shape shape, int courses)
{
    static std::map<std::pair<Shape, int>, QString> made;
    QString &path = made[{shape, courses}];
    if (path.isEmpty()) {
        if (shape == Shape::Spread) {
            bench::ConfigShape spread = bench::ConfigShape::Of(courses);
            spread.linksPerCourse = kLinksPerCourse;
            path = bench::Configuration(spread);
        } else {
            path = CompactConfiguration(courses);
        }
    }
    return path;
}

QString FreshCopy(Shape shape, int courses)
{
    const QString path = Folder().filePath(QStringLiteral("run.mvcfg"));
    QFile::remove(path);
    if (!QFile::copy(Template(shape, courses), path))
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
double WindowRun(Shape shape, int courses)
{
    const QString path = FreshCopy(shape, courses);
    TfrmMain window;
    DM->OpenConfig(path);
    window.ShowEditor();
    window.Execute(window.findChild<QAction *>("CourseSetEditMode"));
    auto *list = window.findChild<ListView *>("lvCourses");
    for (int i = 0; i < list->Count(); ++i)
        list->SetChecked(i, true);
    // Every course is linked, so each is asked about, from the bottom of the list up; only the last
    // question is kept, so that recording them costs the measure nothing.
    const QString topTitle = list->Text(0);
    ScriptedDialogService dialogs;
    dialogs.KeepLast(1);
    for (int i = 0; i < courses; ++i)
        dialogs.Answer(DialogButton::Yes);
    ScopedDialogService scoped(dialogs);

    const double seconds = bench::Seconds([&] { window.Execute(window.findChild<QAction *>("CourseDel")); });

    DM->Connection->Close();
    if (dialogs.PendingAnswers() != 0 || dialogs.AskedCount() != courses ||
        !dialogs.AskedDialogs().constLast().text.contains(topTitle) || RowsLeft(path) != 0)
        qFatal("the window did not delete every course");
    return seconds;
}

// The same deletes set-wise with plain SQLite, on the connection settings the editor uses.
double SetWiseRun(Shape shape, int courses)
{
    const QString path = FreshCopy(shape, courses);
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
    // "--spread" or "--compact" measures that shape alone; "--window-only" times one window run of
    // each shape and size and nothing else, for a profiler to watch.
    std::vector<int> sizes;
    std::vector<Shape> shapes;
    bool windowOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--spread")
            shapes.push_back(Shape::Spread);
        else if (arg == "--compact")
            shapes.push_back(Shape::Compact);
        else if (arg == "--window-only")
            windowOnly = true;
        else if (const int courses = arg.toInt(); courses > 0)
            sizes.push_back(courses);
    }
    if (sizes.empty())
        sizes = bench::Sizes(kSizes, {200, 1000});
    if (shapes.empty())
        shapes = {Shape::Spread, Shape::Compact};
    if (windowOnly) {
        for (Shape shape : shapes)
            for (int courses : sizes)
                std::printf("%s, delete of %d ticked courses through the window: %.2f ms\n", NameOf(shape),
                            courses, WindowRun(shape, courses) * 1e3);
        return 0;
    }

    // Both sides commit once; on a disk its sync is a good part of either time.
    std::printf("configurations on %s\n", bench::MediumOf(Folder().path()).c_str());
    for (Shape shape : shapes) {
        std::map<int, bench::Comparison> runs;
        for (int courses : sizes) {
            runs[courses] = bench::Compare(
                bench::Repetitions(), [&] { return WindowRun(shape, courses); },
                [&] { return SetWiseRun(shape, courses); });
            const std::string label = std::string(NameOf(shape)) + ", delete of " + std::to_string(courses) +
                                      " ticked courses: window / set-wise plain SQL";
            bench::PrintComparison(label.c_str(), runs[courses], "<= 2");
        }
        for (size_t i = 1; i < sizes.size(); ++i) {
            const int from = sizes[i - 1];
            const int to = sizes[i];
            const std::string label = std::string(NameOf(shape)) + ", delete, growth from " +
                                      std::to_string(from) + " to " + std::to_string(to) + " courses";
            bench::PrintGrowth(label.c_str(), runs[from], runs[to], "<= 1.2");
        }
    }
    return 0;
}
