// FastStringReplace against QString::replace on the same 1 MB text and the same replacement.
#include <Morvel.Common.h>

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace
{

// About 1 MB of UTF-16 text (512 Ki code units) of mixed words, with the pattern every few lines.
const QString &text()
{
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
    state.SetBytesProcessed(state.iterations() * text().size() * 2);
}
BENCHMARK_CAPTURE(BM_Replace, FastStringReplace, viaFast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Replace, QStringReplace, viaQt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Replace, FastStringReplaceIgnoreCase, viaFastIgnoreCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Replace, QStringReplaceIgnoreCase, viaQtIgnoreCase)->Unit(benchmark::kMicrosecond);

// Best of several runs of each way, interleaved, so both meet the same machine load.
double bestSeconds(QString (*run)(), int rounds)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run());
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void printRatio(const char *label, QString (*fast)(), QString (*qt)())
{
    if (fast() != qt()) {
        std::printf("%s: results differ!\n", label);
        return;
    }
    double fastBest = 1e9, qtBest = 1e9;
    for (int i = 0; i < 10; ++i) {
        fastBest = std::min(fastBest, bestSeconds(fast, 3));
        qtBest = std::min(qtBest, bestSeconds(qt, 3));
    }
    std::printf("%s: FastStringReplace %.3f ms, QString::replace %.3f ms, ratio (FastStringReplace / "
                "QString::replace) %.2f\n",
                label, fastBest * 1e3, qtBest * 1e3, fastBest / qtBest);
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
