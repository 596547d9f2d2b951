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

struct Size {
    int divisions, groupsPerDivision, courses, linksPerGroup;
};
// Scale 2 is the configuration named for this measure: 200 divisions, 4 000 groups, 10 000 courses
// and 40 000 links; scale 1 is half of it, to see how memory grows.
Size SizeOf(int scale)
{
    return {100 * scale, 20, 5000 * scale, 10};
}

using bench::Exec;
using bench::Folder;

QString ConfigOf(int scale)
{
    static std::map<int, QString> made;
    if (auto it = made.find(scale); it != made.end())
        return it->second;
    const QString path = Folder().filePath(QStringLiteral("bench%1.mvcfg").arg(scale));
    DM->CreateConfig(path);
    const Size size = SizeOf(scale);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "BEGIN");
    sqlite3_stmt *division =
        bench::Prepare(db, "INSERT INTO Divisions(DivisionID, Title, Path, Notes) VALUES (?, ?, ?, ?)");
    sqlite3_stmt *group =
        bench::Prepare(db, "INSERT INTO Groups(GroupID, DivisionID, Title, Path) VALUES (?, ?, ?, ?)");
    sqlite3_stmt *course =
        bench::Prepare(db, "INSERT INTO Courses(CourseID, Enabled, Title, Path) VALUES (?, 1, ?, ?)");
    sqlite3_stmt *link = bench::Prepare(db, "INSERT INTO GroupsCourses(GroupID, CourseID) VALUES (?, ?)");
    for (int c = 1; c <= size.courses; ++c) {
        sqlite3_bind_int(course, 1, c);
        bench::BindText(course, 2, "Course " + std::to_string(c * 7919 % size.courses));
        bench::BindText(course, 3, "/courses/" + std::to_string(c));
        bench::Step(db, course);
    }
    int groupID = 0;
    for (int d = 1; d <= size.divisions; ++d) {
        sqlite3_bind_int(division, 1, d);
        bench::BindText(division, 2, "Division " + std::to_string(d * 37 % size.divisions));
        bench::BindText(division, 3, "/divisions/" + std::to_string(d));
        bench::BindText(division, 4, "Notes of division " + std::to_string(d));
        bench::Step(db, division);
        for (int g = 0; g < size.groupsPerDivision; ++g) {
            ++groupID;
            sqlite3_bind_int(group, 1, groupID);
            sqlite3_bind_int(group, 2, d);
            bench::BindText(group, 3, "Group " + std::to_string(groupID * 31 % 100000));
            bench::BindText(group, 4, "/groups/" + std::to_string(groupID));
            bench::Step(db, group);
            for (int l = 0; l < size.linksPerGroup; ++l) {
                sqlite3_bind_int(link, 1, groupID);
                sqlite3_bind_int(link, 2, 1 + (groupID * 13 + l * 97) % size.courses);
                bench::Step(db, link);
            }
        }
    }
    for (sqlite3_stmt *st : {division, group, course, link})
        sqlite3_finalize(st);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    made[scale] = path;
    return path;
}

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
    for (int scale : {1, 2}) {
        const QString path = ConfigOf(scale);
        const bench::Comparison c = bench::Compare(
            bench::kRepetitions, [&] { return DataModuleRun(path); }, [&] { return PlainRun(path); });
        const Size size = SizeOf(scale);
        const std::string label = "scale " + std::to_string(scale) + " (" + std::to_string(size.courses) +
                                  " courses, " + std::to_string(size.divisions * size.groupsPerDivision) +
                                  " groups): data module / plain SQLite";
        bench::PrintComparison(label.c_str(), c, "<= 1.5");
        std::printf("  peak memory of the process so far: %.1f MiB\n", double(bench::PeakRssKiB()) / 1024.0);
    }
    return 0;
}
