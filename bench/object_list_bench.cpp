// Opening the object list of 100 000 objects (OBJ_VIEW) the way the program
// does — into a cached dataset, ordered by identifier, then positioned on an
// identifier near the end — beside a plain fetch of the same rows through
// the Firebird layer in the same run. Opening the list should cost little
// more than fetching it.

#include "valuation/objectbase/ObjectList.h"
#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kObjects = 100000;

void fillObjects(const db::testing::TestDatabase& database)
{
    fb::Attachment att = database.attach();
    fb::Transaction tr(att);
    fb::Statement insert(tr, QStringLiteral(
        "insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, MOUNT_KOEFF, "
        "SEISMICITY_OBJ, EXECUTER_CODE, USAGE_FLAG) values (?, 1, 1, 1, 1, ?, 1, 1, 1, 0)"));
    // Identifiers arrive out of order, as typed by appraisers over the years.
    for (int i = 0; i < kObjects; ++i) {
        const int id = (i * 7919) % kObjects + 1;
        insert.set(0, static_cast<double>(id));
        insert.set(1, QStringLiteral("буд. %1").arg(id));
        insert.execute();
    }
    tr.commit();
}

double secondsOf(QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_ObjectListVsPlainFetch(benchmark::State& state)
{
    db::testing::TestDatabase database;
    fillObjects(database);
    const double target = kObjects - 5;
    double fetchSeconds = 0, openSeconds = 0, fetchCpu = 0, openCpu = 0;
    for (auto _ : state) {
        db::Tdata_znt_form znt;
        znt.settings().PathToBase = database.path();
        if (!znt.Connect()) {
            state.SkipWithError("cannot attach");
            return;
        }
        QElapsedTimer timer;
        double cpu = processCpuSeconds();
        timer.start();
        {
            fb::Statement select(znt.transaction(), QStringLiteral("select * from OBJ_VIEW"));
            select.open();
            int rows = 0;
            while (select.fetch()) {
                benchmark::DoNotOptimize(select.row());
                ++rows;
            }
            if (rows != kObjects) state.SkipWithError("fetched a wrong number of rows");
        }
        fetchSeconds += secondsOf(timer);
        fetchCpu += processCpuSeconds() - cpu;

        objectbase::ObjectList list(znt);
        list.LastActiveViewObject = target;
        cpu = processCpuSeconds();
        timer.restart();
        list.openList();
        openSeconds += secondsOf(timer);
        openCpu += processCpuSeconds() - cpu;
        if (list.currentId() != target || list.Obj_View_Base_DSet.recordCount() != kObjects)
            state.SkipWithError("the list is not positioned on the remembered object");
        list.CloseViewObj();
        znt.Disconnect();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fetch_ms"] = fetchSeconds / n * 1000;
    state.counters["open_ms"] = openSeconds / n * 1000;
    state.counters["ratio"] = openSeconds / fetchSeconds;
    state.counters["ratio_cpu"] = openCpu / fetchCpu; // steadier on a machine shared with other work
}
BENCHMARK(BM_ObjectListVsPlainFetch)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
