// The maintenance tools against the engine's and the system's own utilities,
// side by side in the same run, on a work database of 100 000 objects:
//
// - BM_CompactorVsGbak: `compactor --yes` (copy under hold, backup, restore,
//   validation, row counts, swap) against `gbak -b` followed by `gbak -c` of
//   the same file;
// - BM_VaultPackVsZip: `vault --yes --pack` (copy under hold, zip at level 6,
//   read back with every CRC checked, rename) against `zip -6` of the file.
//
// The figure to read is `ratio` (tool time / reference time; for the
// compactor the median over the pairs). Both run on the embedded engine; the
// tools come from TX_STAGE_DIR/Utils.

#include "platform/fb/Statement.h"
#include "tools/common/testing/ToolFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using tools::testing::ToolFixture;

namespace {

constexpr int kObjects = 100000;

QString toolPath(const char* name)
{
    QString stage = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR"));
    if (stage.isEmpty()) stage = QStringLiteral(TX_STAGE_DIR_DEFAULT);
    return stage + QStringLiteral("/Utils/") + QString::fromLatin1(name);
}

void fillObjects(const ToolFixture& fx)
{
    fb::Attachment att = fb::Attachment::attach(fx.userParams());
    fb::Transaction tr(att);
    fb::Statement insert(tr, QStringLiteral(
        "insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, MOUNT_KOEFF, "
        "SEISMICITY_OBJ, EXECUTER_CODE, USAGE_FLAG) values (?, 1, 1, 1, 1, ?, 1, 1, 1, 0)"));
    for (int i = 0; i < kObjects; ++i) {
        const int id = (i * 7919) % kObjects + 1;
        insert.set(0, static_cast<double>(id));
        insert.set(1, QStringLiteral("буд. %1").arg(id));
        insert.execute();
    }
    tr.commit();
}

// Seconds of one process run; false when it did not succeed.
bool timed(const QString& program, const QStringList& args, double& seconds)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    seconds += static_cast<double>(t.nsecsElapsed()) / 1e9;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

ToolFixture& fixture()
{
    static ToolFixture fx(ToolFixture::Mode::Embedded);
    static bool filled = (fillObjects(fx), true);
    (void)filled;
    return fx;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration times both, one after the other; the ratio is taken pair by
// pair and its median reported, so that a pair slowed by other work on the
// machine does not move the figure (the sums are reported too).
void BM_CompactorVsGbak(benchmark::State& state)
{
    ToolFixture& fx = fixture();
    QTemporaryDir scratch;
    const QString backup = scratch.filePath(QStringLiteral("ref.fbk"));
    const QString restored = scratch.filePath(QStringLiteral("ref.fdb"));
    double tool = 0, reference = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        QFile::remove(backup);
        QFile::remove(restored);
        double gbakSeconds = 0, toolSeconds = 0;
        if (!timed(QStringLiteral("gbak"), {"-b", "-user", "SYSDBA", fx.databasePath(), backup}, gbakSeconds)
            || !timed(QStringLiteral("gbak"), {"-c", "-user", "SYSDBA", backup, restored}, gbakSeconds)) {
            state.SkipWithError("gbak failed");
            return;
        }
        if (!timed(toolPath("compactor"), {"--yes"}, toolSeconds)) {
            state.SkipWithError("compactor failed");
            return;
        }
        tool += toolSeconds;
        reference += gbakSeconds;
        ratios.push_back(toolSeconds / gbakSeconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tool_s"] = tool / n;
    state.counters["gbak_s"] = reference / n;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_of_sums"] = tool / reference;
}
BENCHMARK(BM_CompactorVsGbak)->Iterations(7)->Unit(benchmark::kSecond);

void BM_VaultPackVsZip(benchmark::State& state)
{
    ToolFixture& fx = fixture();
    QTemporaryDir scratch;
    const QString zip = scratch.filePath(QStringLiteral("ref.zip"));
    double tool = 0, reference = 0;
    for (auto _ : state) {
        QFile::remove(zip);
        if (!timed(QStringLiteral("zip"), {"-6", "-q", "-j", zip, fx.databasePath()}, reference)) {
            state.SkipWithError("zip failed");
            return;
        }
        if (!timed(toolPath("vault"), {"--yes", "--pack"}, tool)) {
            state.SkipWithError("vault failed");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tool_s"] = tool / n;
    state.counters["zip_s"] = reference / n;
    state.counters["ratio"] = tool / reference;
}
BENCHMARK(BM_VaultPackVsZip)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
