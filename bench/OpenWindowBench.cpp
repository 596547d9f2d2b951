// The main window opening configurations of 1 000, 10 000 and 100 000 courses (4 links each, a group
// per ten courses, a division per ten groups) until its lists are filled and the course list is drawn,
// against plain prepared statements reading the rows the window shows. Each size is measured twice:
// re-opened inside a running window, and opened for the first time in a fresh process, as a user's
// first open is. In the fresh process the plain statements run in a fresh process of the same program
// too, so both sides pay SQLite's first-touch costs (its start, the schema read, an empty page cache)
// and neither pays the process start; the files are in the system's page cache for both. How the time
// grows from 10 000 to 100 000 courses is given against the plain statements' own growth over the
// same files. Then, on the 100 000-course configuration: posting one edited course into its list
// against one plain UPDATE of a course next to it on the same connection, on the medium the files lie on and
// again on tmpfs when that is another; the peak memory of a process that opens it (against one that
// shows the empty window), and the same peak with a settings file in place, as on every start after the
// first; and the cold start of the program to its welcome page against a bare Qt main window with one
// label, each a whole process.
//
// The child processes are this program started again with "--child <what>". "--cold-start" runs the
// cold start alone, "--first-open" the first opens alone, "--settings-peak" the peak memory with and
// without a settings file alone. The short mode opens 200, 1 000 and 2 000 courses and edits in the
// largest.
#include "BenchSupport.h"
#include "WindowBenchSupport.h"

#include <ConfigSettings.h>
#include <DataModule.h>
#include <EditorLanguage.h>
#include <Main.h>
#include <StartUp.h>
#include <ui/Application.h>
#include <ui/ListView.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace
{

using bench::Folder;

QString ConfigOf(int courses)
{
    return bench::Configuration(bench::ConfigShape::Of(courses));
}

// Edits the title of a course in the middle of the list and posts it; the list shows the new title.
double PostOneEdit(TfrmMain &window, int round)
{
    const int row = DM->qCourse->RecordCount() / 2;
    DM->qCourse->MoveTo(row);
    QApplication::processEvents();
    const QString title = QStringLiteral("Course edited %1").arg(round);
    const double seconds = bench::Seconds([&] {
        DM->qCourse->Edit();
        DM->qCourseTitle->SetAsString(title);
        DM->qCourse->Post();
        QApplication::processEvents();
    });
    if (bench::Courses(window)->Text(row) != title)
        qFatal("the list does not show the posted title");
    return seconds;
}

// The same change as one prepared UPDATE on the window's own connection: the same file, its settings
// and its page cache. It writes the course whose key is next to the one the window edits: the window
// edits its row again in the next round, and a row changed under it by another writer would rightly
// be refused as stale.
double PlainUpdate(int round)
{
    sqlite3 *db = DM->Connection->Handle();
    const sqlite3_int64 edited = DM->qCourseCourseID->AsInteger();
    const sqlite3_int64 key = edited > 1 ? edited - 1 : edited + 1;
    const std::string title = "Course edited " + std::to_string(round);
    const double seconds = bench::Seconds([&] {
        sqlite3_stmt *update = bench::Prepare(db, "UPDATE Courses SET Title = ? WHERE CourseID = ?");
        bench::BindText(update, 1, title);
        sqlite3_bind_int64(update, 2, key);
        bench::Step(db, update);
        sqlite3_finalize(update);
    });
    if (sqlite3_changes(db) != 1)
        qFatal("the UPDATE changed no course");
    return seconds;
}

// "100 000"
std::string Thousands(int count)
{
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

// Posts one edit, and the same change as a plain UPDATE, on the configuration at `path`.
void PostFigures(TfrmMain &window, const QString &path)
{
    bench::Open(window, path);
    bench::ShowCourses(window);
    QApplication::processEvents();
    // Titles are unique: every round of the program writes its own.
    static int round = 0;
    const bench::Comparison post = bench::Compare(
        bench::Repetitions(), [&] { return PostOneEdit(window, ++round); },
        [&] { return PlainUpdate(++round); });
    const std::string label = "posting one edited course into the list of " +
                              Thousands(DM->qCourse->RecordCount()) + ", file on " + bench::MediumOf(path) +
                              ": window / plain UPDATE of a course beside it";
    bench::PrintComparison(label.c_str(), post, "window <= 5 ms");
}

// ---------------------------------------------------------------- child processes

// The settings file the editor writes when its window closes after a run that opened `file`: the
// window's bounds and the file in the recent list, at the settings path of the HOME in force.
void WriteSettingsAsAfterARun(const QString &file)
{
    TConfigManagerSettings settings;
    settings.SetupDirsAndFiles(TConfigManagerSettings::ApplicationFolder);
    settings.SetMainFormTop(240);
    settings.SetMainFormLeft(510);
    settings.SetMainFormWidth(900);
    settings.SetMainFormHeight(600);
    if (!file.isEmpty())
        settings.MRU()->Add(QString(), file);
    settings.SaveToFile(settings.SettingsFileName());
}

// Runs one child: "peak <file>" opens the file into the window ("" opens nothing) and prints the
// peak memory in KiB, "peak-settings <file>" does the same with a settings file in place that names
// the file among the recent ones, as the editor leaves it after a run; "first-open <file>" opens it into the
// window just shown and prints the seconds until the course list is drawn, "plain-open <file>" the seconds of
// the plain statements reading the same rows; "start" shows the window's welcome page, "bare" a main window
// with one label.
int Child(int argc, char **argv, const QString &what, const QString &file)
{
    if (what == QLatin1String("plain-open")) {
        std::printf("%.9f\n", bench::PlainRun(file));
        std::fflush(stdout);
        _exit(0);
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    if (what == QLatin1String("bare")) {
        QApplication app(argc, argv);
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("Morvel Configurator")));
        window.resize(900, 600);
        bench::WaitUntilShown(window);
        std::fflush(stdout);
        _exit(0); // the start is measured, not the tear-down
    }
    // As the program starts.
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvel Configurator"));
    if (what == QLatin1String("peak-settings"))
        WriteSettingsAsAfterARun(file);
    StartUp::WireServices();
    TDM dm;
    EditorLanguage::Start();
    TfrmMain window;
    bench::WaitUntilShown(window);
    if (what == QLatin1String("start"))
        _exit(0);
    if (what == QLatin1String("first-open")) {
        // As the user does: open the file, then turn to the course list.
        const double seconds = bench::Seconds([&] {
            bench::Open(window, file);
            bench::ShowCourses(window);
            QApplication::processEvents();
        });
        bench::CheckFilled(window);
        std::printf("%.9f\n", seconds);
        std::fflush(stdout);
        _exit(0);
    }
    bench::PrintPeakAfterOpening(window, file);
}

QString g_program;

// Runs a child and answers its wall-clock seconds; `output` takes what it printed.
double RunChild(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    double seconds = bench::Seconds([&] {
        child.start(g_program, arguments);
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            qFatal("the child %s failed", qPrintable(arguments.join(u' ')));
    });
    if (output)
        *output = child.readAllStandardOutput().trimmed();
    return seconds;
}

// Runs a child that prints the seconds of its own measured part, and answers them.
double ChildSeconds(const QString &what, const QString &file)
{
    QByteArray output;
    RunChild({QStringLiteral("--child"), what, file}, &output);
    bool ok = false;
    const double seconds = output.toDouble(&ok);
    if (!ok)
        qFatal("the child %s printed %s", qPrintable(what), output.constData());
    return seconds;
}

// The peak memory of a process showing `courses` courses, without a settings file and with one
// (every start after the first), measured in turn within each repetition; the difference is taken
// per repetition.
void PeakWithAndWithoutSettings(int courses)
{
    const QString path = ConfigOf(courses);
    bench::Samples without, with, difference;
    for (int i = 0, n = bench::Repetitions(); i < n; ++i) {
        const double plain = bench::PeakMiB(path);
        const double settings = bench::PeakMiB(path, QStringLiteral("peak-settings"));
        without.Add(plain);
        with.Add(settings);
        difference.Add(settings - plain);
    }
    std::printf("peak memory, whole process, %d courses: no settings file median %.1f MiB (%.1f .. %.1f), "
                "with a settings file median %.1f MiB (%.1f .. %.1f), difference median %+.1f MiB "
                "(%+.1f .. %+.1f, %d runs); goal <= 60 MiB either way\n",
                courses, without.Median(), without.Min(), without.Max(), with.Median(), with.Min(),
                with.Max(), difference.Median(), difference.Min(), difference.Max(), difference.Count());
    std::fflush(stdout);
}

void ColdStart()
{
    const bench::Comparison start = bench::Compare(
        bench::Repetitions(),
        [] {
            return RunChild({QStringLiteral("--child"), QStringLiteral("start")});
        },
        [] {
            return RunChild({QStringLiteral("--child"), QStringLiteral("bare")});
        });
    bench::PrintComparison("cold start to the welcome page, whole process: editor / bare Qt window", start,
                           "<= 1.3");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return Child(1, argv, QString::fromLocal8Bit(argv[2]),
                     argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());

    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    Application app(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
    // "--cold-start" measures the start of the program alone, "--first-open" the first opens alone.
    const QByteArray only = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    if (only == "--cold-start") {
        ColdStart();
        return 0;
    }
    StartUp::WireServices();
    TDM dm;
    EditorLanguage::Start();
    TfrmMain window;
    if (only == "--settings-peak") {
        PeakWithAndWithoutSettings(bench::Short() ? 1000 : 100000);
        return 0;
    }
    window.resize(900, 600);
    window.show();

    const std::vector<int> sizes = bench::Sizes({1000, 10000, 100000}, {200, 1000, 2000});
    const int middle = sizes[1];
    const int largestSize = sizes[2];
    for (int courses : sizes)
        ConfigOf(courses);
    std::printf("configurations on %s, read from the system's page cache by both sides\n",
                bench::MediumOf(ConfigOf(sizes[0])).c_str());
    const auto goalOf = [&](int courses) {
        return courses == middle ? "<= 2.0" : courses == largestSize ? "<= 1.25" : nullptr;
    };
    const std::string growthOf =
        "growth from " + Thousands(middle) + " to " + Thousands(largestSize) + " courses";

    std::map<int, bench::Comparison> reopen;
    if (only != "--first-open") {
        for (int courses : sizes) {
            const QString path = ConfigOf(courses);
            if (window.findChild<QTabWidget *>(QStringLiteral("tcMain"))->isHidden()) {
                bench::Open(window, path);
                bench::ShowCourses(window);
            }
            reopen[courses] = bench::Compare(
                bench::Repetitions(), [&] { return bench::WindowRun(window, path); },
                [&] {
                    // As the window reads with its last connection closed, so do the plain
                    // statements: with the window's connection and rows still open they ran 1.5 to 2
                    // times slower.
                    DM->Connection->Close();
                    return bench::PlainRun(path);
                });
            const std::string label = "window re-open in the running window, " + Thousands(courses) +
                                      " courses: window / plain SQLite";
            bench::PrintComparison(label.c_str(), reopen[courses], goalOf(courses));
        }
        bench::PrintGrowth(("window re-open, " + growthOf).c_str(), reopen[middle], reopen[largestSize],
                           "<= 1.1");
    }
    DM->Connection->Close();

    // Each sample a fresh process on either side.
    std::map<int, bench::Comparison> first;
    for (int courses : sizes) {
        const QString path = ConfigOf(courses);
        first[courses] = bench::Compare(
            bench::Repetitions(), [&] { return ChildSeconds(QStringLiteral("first-open"), path); },
            [&] { return ChildSeconds(QStringLiteral("plain-open"), path); });
        const std::string label = "window first open in a fresh process, " + Thousands(courses) +
                                  " courses: window / plain SQLite in a fresh process";
        bench::PrintComparison(label.c_str(), first[courses], goalOf(courses));
    }
    bench::PrintGrowth(("window first open, " + growthOf).c_str(), first[middle], first[largestSize],
                       "<= 1.1");
    if (only == "--first-open")
        return 0;

    // A commit syncs the file: on a disk that sync is most of both times, on tmpfs there is none.
    const QString largest = ConfigOf(largestSize);
    PostFigures(window, largest);
    DM->Connection->Close();
    {
        QTemporaryDir shm(QStringLiteral("/dev/shm/OpenWindowBench-XXXXXX"));
        const QString copy = shm.filePath(QStringLiteral("window%1.mvcfg").arg(largestSize));
        if (QStorageInfo(Folder().path()).fileSystemType() == "tmpfs")
            std::printf(
                "posting one edited course on a second medium: not measured, the files are on tmpfs\n");
        else if (!shm.isValid() || QStorageInfo(shm.path()).fileSystemType() != "tmpfs" ||
                 !QFile::copy(largest, copy))
            std::printf("posting one edited course on tmpfs: not measured, no tmpfs at /dev/shm\n");
        else {
            PostFigures(window, copy);
            DM->Connection->Close();
        }
    }

    const int peakRuns = bench::Short() ? 2 : 5;
    const bench::Samples empty = bench::Repeat(peakRuns, [] { return bench::PeakMiB(QString()); });
    const bench::Samples full = bench::Repeat(peakRuns, [&] { return bench::PeakMiB(largest); });
    std::printf("peak memory, whole process: empty window median %.1f MiB (%.1f .. %.1f); with %s "
                "courses median %.1f MiB (%.1f .. %.1f), %.1f MiB more; goal <= 60 MiB\n",
                empty.Median(), empty.Min(), empty.Max(), Thousands(largestSize).c_str(), full.Median(),
                full.Min(), full.Max(), full.Median() - empty.Median());
    PeakWithAndWithoutSettings(bench::Short() ? 1000 : 100000);

    ColdStart();
    return 0;
}
