// Small helpers shared by the benchmark programs: a scratch folder, fail-fast SQLite calls (a
// benchmark on a broken fixture would only measure the failure), the one maker of the configurations
// they measure, and the way every figure is taken: several repetitions, their median and their
// spread, never a single sample.
#pragma once

#include <DataModule.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <tuple>
#include <vector>

namespace bench
{

inline QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline void Exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

// Statements for filling a benchmark's configuration: a failed step ends the benchmark.
inline sqlite3_stmt *Prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
    return st;
}

inline void BindText(sqlite3_stmt *st, int index, const std::string &text)
{
    sqlite3_bind_text(st, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
}

inline void Step(sqlite3 *db, sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

// What a benchmark's configuration holds. Of() gives the shape every benchmark uses unless it names
// another: a group per ten courses, a division per ten groups, each course linked to four groups.
struct ConfigShape {
    int courses;
    int groups;
    int divisions;
    int linksPerCourse;

    static ConfigShape Of(int courses)
    {
        return {courses, std::max(1, courses / 10), std::max(1, courses / 100), 4};
    }
    auto Key() const { return std::tie(courses, groups, divisions, linksPerCourse); }
    bool operator<(const ConfigShape &other) const { return Key() < other.Key(); }
};

// The configuration of this shape in the scratch folder, made by the data module and filled with plain
// SQLite the first time it is asked for. Titles are a permutation of the keys, so reading in title order
// is not reading in key order; the groups are spread over the divisions and each course's links over the
// groups; one course in five is disabled.
inline QString Configuration(const ConfigShape &shape)
{
    static std::map<ConfigShape, QString> made;
    if (auto it = made.find(shape); it != made.end())
        return it->second;
    const QString path = Folder().filePath(QStringLiteral("config-%1-%2-%3-%4.mvcfg")
                                               .arg(shape.courses)
                                               .arg(shape.groups)
                                               .arg(shape.divisions)
                                               .arg(shape.linksPerCourse));
    DM->CreateConfig(path);
    DM->Connection->Close();
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    Exec(db, "BEGIN");
    sqlite3_stmt *division =
        Prepare(db, "INSERT INTO Divisions(DivisionID, Title, Path, Notes) VALUES (?, ?, ?, ?)");
    sqlite3_stmt *group =
        Prepare(db, "INSERT INTO Groups(GroupID, DivisionID, Title, Path) VALUES (?, ?, ?, ?)");
    sqlite3_stmt *course =
        Prepare(db, "INSERT INTO Courses(CourseID, Enabled, Title, Path, Notes) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt *link = Prepare(db, "INSERT INTO GroupsCourses(GroupID, CourseID) VALUES (?, ?)");
    for (int d = 1; d <= shape.divisions; ++d) {
        sqlite3_bind_int(division, 1, d);
        BindText(division, 2, "Division " + std::to_string(d * 37 % shape.divisions));
        BindText(division, 3, "/divisions/" + std::to_string(d));
        BindText(division, 4, "Notes of division " + std::to_string(d));
        Step(db, division);
    }
    for (int g = 1; g <= shape.groups; ++g) {
        sqlite3_bind_int(group, 1, g);
        sqlite3_bind_int(group, 2, 1 + (g - 1) % shape.divisions);
        BindText(group, 3, "Group " + std::to_string(g * 31 % shape.groups));
        BindText(group, 4, "/groups/" + std::to_string(g));
        Step(db, group);
    }
    for (int c = 1; c <= shape.courses; ++c) {
        sqlite3_bind_int(course, 1, c);
        sqlite3_bind_int(course, 2, c % 5 != 0);
        BindText(course, 3, "Course " + std::to_string(c * 7919 % shape.courses));
        BindText(course, 4, "/srv/morvel/courses/" + std::to_string(c));
        BindText(course, 5, "Notes of course " + std::to_string(c));
        Step(db, course);
        for (int l = 0; l < shape.linksPerCourse; ++l) {
            sqlite3_bind_int(link, 1, 1 + (c * 13 + l * 97) % shape.groups);
            sqlite3_bind_int(link, 2, c);
            Step(db, link);
        }
    }
    for (sqlite3_stmt *st : {division, group, course, link})
        sqlite3_finalize(st);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    made[shape] = path;
    return path;
}

// The short mode (environment MORVEL_BENCH_SHORT=1) runs every figure on small sizes with few
// repetitions, so that the suite can run each benchmark to its end in seconds; its figures only show
// that the benchmark still runs.
inline bool Short()
{
    return qEnvironmentVariable("MORVEL_BENCH_SHORT") == QLatin1String("1");
}

// How often each figure is measured; the median of these is the figure.
constexpr int kRepetitions = 7;

inline int Repetitions()
{
    return Short() ? 2 : kRepetitions;
}

// The sizes to measure: `full` normally, `small` in the short mode.
inline std::vector<int> Sizes(std::vector<int> full, std::vector<int> small)
{
    return Short() ? small : full;
}

// The wall-clock seconds a piece of work takes.
inline double Seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The values of several repetitions of one measure.
class Samples
{
public:
    void Add(double value) { m_values.push_back(value); }
    int Count() const { return int(m_values.size()); }
    double Median() const
    {
        if (m_values.empty())
            return 0;
        std::vector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        const size_t mid = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    }
    double Min() const { return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end()); }
    double Max() const { return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end()); }

private:
    std::vector<double> m_values;
};

// Repeats a measure that answers its own value (seconds, bytes ...).
inline Samples Repeat(int repetitions, const std::function<double()> &measure)
{
    Samples samples;
    for (int i = 0; i < repetitions; ++i)
        samples.Add(measure());
    return samples;
}

// Two ways of doing the same work, run in turn within each repetition so that both meet the same
// load of the machine; every repetition gives one time of each and their ratio. Each way answers
// the seconds of its own measured part, so that preparing a run stays out of the figure.
struct Comparison {
    Samples ours;
    Samples plain;
    Samples ratio;
};

inline Comparison Compare(int repetitions, const std::function<double()> &ours,
                          const std::function<double()> &plain)
{
    Comparison c;
    // One unmeasured round first: files in the page cache, code paged in.
    ours();
    plain();
    for (int i = 0; i < repetitions; ++i) {
        const double p = plain();
        const double o = ours();
        c.plain.Add(p);
        c.ours.Add(o);
        c.ratio.Add(p > 0 ? o / p : 0);
    }
    return c;
}

// "label: median 12.30 ms (11.90 .. 13.05, 7 runs)"
inline void PrintTime(const char *label, const Samples &s)
{
    std::printf("%s: median %.2f ms (%.2f .. %.2f, %d runs)\n", label, s.Median() * 1e3, s.Min() * 1e3,
                s.Max() * 1e3, s.Count());
}

inline void PrintComparison(const char *label, const Comparison &c, const char *goal)
{
    std::printf("%s: ours median %.2f ms (%.2f .. %.2f), plain median %.2f ms (%.2f .. %.2f), "
                "ratio median %.2f (%.2f .. %.2f, %d runs)%s%s\n",
                label, c.ours.Median() * 1e3, c.ours.Min() * 1e3, c.ours.Max() * 1e3, c.plain.Median() * 1e3,
                c.plain.Min() * 1e3, c.plain.Max() * 1e3, c.ratio.Median(), c.ratio.Min(), c.ratio.Max(),
                c.ratio.Count(), goal ? "; goal " : "", goal ? goal : "");
    std::fflush(stdout);
}

// How a figure grows from a small size to a large one against how its baseline grows over the same
// files, from the medians: plain SQLite's own time grows faster than the row count (it reads the
// courses through the title index), so only the quotient tells what our side adds.
inline void PrintGrowth(const char *label, const Comparison &small, const Comparison &large, const char *goal)
{
    const double ours = small.ours.Median() > 0 ? large.ours.Median() / small.ours.Median() : 0;
    const double plain = small.plain.Median() > 0 ? large.plain.Median() / small.plain.Median() : 0;
    std::printf("%s: ours %.1fx, plain %.1fx, ours / plain %.2f (from the medians)%s%s\n", label, ours, plain,
                plain > 0 ? ours / plain : 0, goal ? "; goal " : "", goal ? goal : "");
    std::fflush(stdout);
}

// The medium a file lies on, for the output: "ext4 on /dev/vda at /", "tmpfs on tmpfs at /dev/shm".
// A commit's sync costs milliseconds on a disk and nothing on tmpfs, so a timed write means little
// without it.
inline std::string MediumOf(const QString &path)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.fileSystemType().toStdString() + " on " + storage.device().toStdString() + " at " +
           storage.rootPath().toStdString();
}

// The peak resident memory of this process so far, in KiB (VmHWM).
inline qint64 PeakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

} // namespace bench
