// FastStringReplace against QString::replace on the same 1 MB text and the same replacement.
#include "BenchSupport.h"

#include <Morvel.Common.h>

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace
{

// About 1 MB of UTF-16 text (512 Ki code units) of mixed words, with the pattern every few lines.
const QString &text()
{
    // Built once on first call: whole lines are appended until the text reaches 512 Ki code units,
    // then cut to exactly that size, so the last line may end mid-word.
    static const QString value = [] {
        QString s;
        int line = 0;
        while (s.size() < 512 * 1024) {
            s += QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog; ").arg(line);
            if (line % 3 == 0)
                s += QStringLiteral("Morvel course folder, ");
            s += QStringLiteral("Курс и группа.\n");
            ++line;
        }
        s.truncate(512 * 1024);
        return s;
    }();
    return value;
}

const QString oldPattern = QStringLiteral("Morvel");
const QString newPattern = QStringLiteral("Morvel Configurator");

QString viaFast()
{
    return MVCommon::FastStringReplace(text(), oldPattern, newPattern, MVCommon::rfReplaceAll);
}
QString viaQt()
{
    // replace() changes its string in place, so it works on a copy and the shared text stays the
    // same for every run.
    return QString(text()).replace(oldPattern, newPattern);
}
QString viaFastIgnoreCase()
{
    return MVCommon::FastStringReplace(text(), oldPattern, newPattern,
                                       MVCommon::rfReplaceAll | MVCommon::rfIgnoreCase);
}
QString viaQtIgnoreCase()
{
    return QString(text()).replace(oldPattern, newPattern, Qt::CaseInsensitive);
}

void BM_Replace(benchmark::State &state, QString (*run)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(run());
    // Two bytes per UTF-16 code unit, so each iteration counts 512 Ki × 2 = 1 MiB.
    state.SetBytesProcessed(state.iterations() * text().size() * 2);
}
// Timed in microseconds and repeated as often as the short mode says; each repetition runs at
// least 0.5 s (0.01 s in the short mode), and only the aggregates over the repetitions are
// reported.
BENCHMARK_CAPTURE(BM_Replace, FastStringReplace, viaFast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::Repetitions())
    ->MinTime(bench::Short() ? 0.01 : 0.5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Replace, QStringReplace, viaQt)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::Repetitions())
    ->MinTime(bench::Short() ? 0.01 : 0.5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Replace, FastStringReplaceIgnoreCase, viaFastIgnoreCase)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::Repetitions())
    ->MinTime(bench::Short() ? 0.01 : 0.5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Replace, QStringReplaceIgnoreCase, viaQtIgnoreCase)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::Repetitions())
    ->MinTime(bench::Short() ? 0.01 : 0.5)
    ->ReportAggregatesOnly(true);

void printRatio(const char *label, QString (*fast)(), QString (*qt)())
{
    // Timing is skipped when the two results differ, since a ratio of unequal work would mean
    // nothing.
    if (fast() != qt()) {
        std::printf("%s: results differ!\n", label);
        return;
    }
    const auto timed = [](QString (*run)()) {
        return [run] { return bench::Seconds([run] { benchmark::DoNotOptimize(run()); }); };
    };
    const std::string text = std::string(label) + ": FastStringReplace / QString::replace";
    // After one unmeasured round of each, every round runs QString::replace and then
    // FastStringReplace; a ratio below 1 means FastStringReplace is quicker.
    bench::PrintComparison(text.c_str(), bench::Compare(bench::Short() ? 2 : 21, timed(fast), timed(qt)),
                           nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("1 MB text, case-sensitive", viaFast, viaQt);
    printRatio("1 MB text, ignoring case", viaFastIgnoreCase, viaQtIgnoreCase);
    return 0;
}
