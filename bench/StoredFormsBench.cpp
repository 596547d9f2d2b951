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
#include "WindowBenchSupport.h"

#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <StartUp.h>
#include <ui/Application.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace
{

using bench::Exec;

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
    bench::WaitUntilShown(window);
    bench::PrintPeakAfterOpening(window, file);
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
    StartUp::WireServices();
    TDM dm;
    EditorLanguage::Start();
    TfrmMain window;
    window.resize(900, 600);
    window.show();

    const int courses = bench::Short() ? 2000 : 100000;
    const int repetitions = bench::Short() ? 3 : bench::kRepetitions;
    std::vector<QString> paths;
    for (const Form &form : kForms)
        paths.push_back(ConfigOf(courses, form));
    std::printf("%d courses, files on %s, read from the system's page cache by both sides\n", courses,
                bench::MediumOf(paths.front()).c_str());

    bench::Open(window, paths.front());
    bench::ShowCourses(window);
    std::vector<bench::Comparison> reopen;
    for (size_t i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        reopen.push_back(bench::Compare(
            repetitions, [&] { return bench::WindowRun(window, path); },
            [&] {
                // The plain statements read with the window's connection closed, as the window does.
                DM->Connection->Close();
                return bench::PlainRun(path);
            }));
        const std::string label = std::string("window re-open, ") + kForms[i].name +
                                  ": window / plain SQLite reading the same rows";
        // The goals are set for the full size.
        bench::PrintComparison(label.c_str(), reopen.back(), i == 0 || bench::Short() ? nullptr : "<= 1.7");
    }
    DM->Connection->Close();

    const bench::Samples empty = bench::Repeat(repetitions, [] { return bench::PeakMiB(QString()); });
    std::printf("peak memory, whole process, empty window: median %.1f MiB (%.1f .. %.1f, %d runs)\n",
                empty.Median(), empty.Min(), empty.Max(), empty.Count());
    double ownPeak = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const bench::Samples peak = bench::Repeat(repetitions, [&] { return bench::PeakMiB(paths[i]); });
        if (i == 0)
            ownPeak = peak.Median();
        std::printf("peak memory, whole process, %d courses, %s: median %.1f MiB (%.1f .. %.1f, %d runs)",
                    courses, kForms[i].name, peak.Median(), peak.Min(), peak.Max(), peak.Count());
        if (i == 0)
            std::printf("\n");
        else {
            const double perCourse = (peak.Median() - ownPeak) * 1024.0 * 1024.0 / courses;
            std::printf("; %.0f bytes a course %s than the editor's own form%s\n", std::abs(perCourse),
                        perCourse < 0 ? "less" : "more", bench::Short() ? "" : "; goal <= 60 MiB");
        }
        std::fflush(stdout);
    }
    return 0;
}
