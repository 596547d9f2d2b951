// Opening a large configuration through the data module and walking every division, its groups
// and their courses, against plain SQLite prepared statements reading the same rows. Prints the
// medians of both, the median of their ratio with its spread, and the peak memory, at half and full
// size.
#include "BenchSupport.h"

#include <DataModule.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>
#include <string>

namespace
{

// Scale 2 is the configuration named for this measure: 200 divisions, 4 000 groups, 10 000 courses
// and 40 000 links; scale 1 is half of it, to see how memory grows.
bench::ConfigShape ShapeOf(int scale)
{
    return {5000 * scale, 2000 * scale, 100 * scale, 4};
}

using bench::Exec;

// Opens the configuration through the data module and walks every division, its groups and their
// courses as the window's bindings move them.
double DataModuleRun(const QString &path)
{
    qint64 values = 0;
    const double seconds = bench::Seconds([&] {
        DM->OpenConfig(path);
        for (int d = 0; d < DM->qDivision->RecordCount(); ++d) {
            DM->qDivision->MoveTo(d);
            values += DM->qDivisionTitle->AsString().size();
            for (int g = 0; g < DM->qGroup->RecordCount(); ++g) {
                DM->qGroup->MoveTo(g);
                values += DM->qGroupTitle->AsString().size();
                DM->qGroupCourses->ForEachRow([&](int) {
                    values +=
                        DM->qGroupCoursesTitle->AsString().size() + DM->qGroupCoursesCourseID->AsInteger();
                });
            }
        }
        benchmark::DoNotOptimize(values);
        // Closing is part of the work, as the plain statements close their connection.
        DM->Connection->Close();
    });
    return seconds;
}

// The same rows with prepared statements and nothing else: every column the datasets hold.
double PlainRun(const QString &path)
{
    return bench::Seconds([&] {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Exec(db, "PRAGMA foreign_keys = ON; PRAGMA cache_size = 10000;");
        const auto readAll = [&](sqlite3_stmt *st) {
            int rows = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                    if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
            sqlite3_reset(st);
            return rows;
        };
        sqlite3_stmt *main = bench::Prepare(db, "SELECT * FROM Main");
        sqlite3_stmt *report = bench::Prepare(db, "SELECT * FROM Report");
        sqlite3_stmt *courses = bench::Prepare(db, "SELECT * FROM Courses ORDER BY Title");
        sqlite3_stmt *divisions = bench::Prepare(db, "SELECT * FROM Divisions ORDER BY Title");
        sqlite3_stmt *groups =
            bench::Prepare(db, "SELECT * FROM Groups WHERE DivisionID=:DivisionID ORDER BY Title");
        sqlite3_stmt *groupCourses = bench::Prepare(
            db, "SELECT gc.CourseID, c.Title, c.Path FROM Courses as c LEFT JOIN GroupsCourses as gc on "
                "c.CourseID=gc.CourseID WHERE gc.GroupID=:GroupID");
        readAll(main);
        readAll(report);
        readAll(courses);
        qint64 values = 0;
        while (sqlite3_step(divisions) == SQLITE_ROW) {
            values += sqlite3_column_bytes(divisions, 2);
            sqlite3_bind_int64(groups, 1, sqlite3_column_int64(divisions, 0));
            while (sqlite3_step(groups) == SQLITE_ROW) {
                values += sqlite3_column_bytes(groups, 3);
                sqlite3_bind_int64(groupCourses, 1, sqlite3_column_int64(groups, 0));
                while (sqlite3_step(groupCourses) == SQLITE_ROW) {
                    benchmark::DoNotOptimize(sqlite3_column_text(groupCourses, 2));
                    values += sqlite3_column_bytes(groupCourses, 1) + sqlite3_column_int64(groupCourses, 0);
                }
                sqlite3_reset(groupCourses);
            }
            sqlite3_reset(groups);
        }
        for (sqlite3_stmt *st : {main, report, courses, divisions, groups, groupCourses})
            sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(values);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit()); // the module's settings stay out of the real home
    TDM dm;
    for (int scale : bench::Sizes({1, 2}, {1})) {
        const bench::ConfigShape shape = ShapeOf(scale);
        const QString path = bench::Configuration(shape);
        const bench::Comparison c = bench::Compare(
            bench::Repetitions(), [&] { return DataModuleRun(path); }, [&] { return PlainRun(path); });
        const std::string label = "scale " + std::to_string(scale) + " (" + std::to_string(shape.courses) +
                                  " courses, " + std::to_string(shape.groups) +
                                  " groups): data module / plain SQLite";
        bench::PrintComparison(label.c_str(), c, "<= 1.5");
        std::printf("  peak memory of the process so far: %.1f MiB\n", double(bench::PeakRssKiB()) / 1024.0);
    }
    return 0;
}
