// Opening a dataset of 100 000 rows with a local order on three fields,
// measured against fetching the same rows through fb::Statement in the same
// run. The table lives in a fresh database made for the run. Figures: the
// milliseconds of both and their ratio (open-with-order / plain fetch).

#include "platform/dataset/Dataset.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/SqlScript.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("select ID, CODE, NAME, PRICE, QTY, MADE from BENCH_ROWS");

// One database for the whole run, filled once.
struct BenchDatabase {
    QTemporaryDir dir;
    fb::Attachment attachment;

    BenchDatabase()
    {
        fb::ConnectParams params;
        params.database = dir.filePath(QStringLiteral("bench.fdb"));
        attachment = fb::Attachment::create(params);
        fb::runScript(attachment,
                      QStringLiteral("create table BENCH_ROWS (ID integer not null primary key, CODE varchar(20), "
                                     "NAME varchar(60), PRICE numeric(15,2), QTY integer, MADE date);"),
                      QStringLiteral("bench"));
        const QStringList words{QStringLiteral("Вулиця"), QStringLiteral("провулок"), QStringLiteral("Їжакова"),
                                QStringLiteral("Grove"),  QStringLiteral("бульвар"),  QStringLiteral("Шевченка"),
                                QStringLiteral("Ґрунтова"), QStringLiteral("avenue")};
        fb::Transaction tr(attachment);
        fb::Statement insert(tr, QStringLiteral("insert into BENCH_ROWS values (:ID, :CODE, :NAME, :PRICE, :QTY, :MADE)"));
        for (int i = 1; i <= kRows; ++i) {
            // A spread of values with many ties on the first order field.
            const int k = (i * 7919) % kRows;
            insert.set(QStringLiteral("ID"), i);
            insert.set(QStringLiteral("CODE"), QStringLiteral("K-%1").arg(k));
            insert.set(QStringLiteral("NAME"), words[k % words.size()] + QLatin1Char(' ') + QString::number(k % 997));
            insert.set(QStringLiteral("PRICE"), (k % 100000) / 100.0);
            insert.set(QStringLiteral("QTY"), k % 50 == 0 ? QVariant() : QVariant(k % 100));
            insert.set(QStringLiteral("MADE"), QDate(2000, 1, 1).addDays(k % 7000));
            insert.execute();
        }
        tr.commit();
    }
};

BenchDatabase& database()
{
    static BenchDatabase db;
    return db;
}

double plainFetch(fb::Transaction& tr)
{
    QElapsedTimer t;
    t.start();
    fb::Statement select(tr, kSelect);
    select.open();
    std::size_t rows = 0;
    while (select.fetch()) {
        for (int c = 0; c < select.columnCount(); ++c) benchmark::DoNotOptimize(select.value(c));
        ++rows;
    }
    select.close();
    if (rows != kRows) throw std::runtime_error("unexpected row count");
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Opens a dataset made by the caller, so that freeing its rows afterwards is
// not counted as opening.
double openDataset(dataset::Dataset& ds, fb::Transaction& tr, const dataset::Order& order)
{
    ds.setTransaction(&tr);
    ds.setCommand(kSelect);
    ds.setOrder(order);
    QElapsedTimer t;
    t.start();
    ds.open();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (ds.recordCount() != kRows) throw std::runtime_error("unexpected row count");
    benchmark::DoNotOptimize(ds.rowAt(kRows / 2).value(QStringLiteral("NAME")));
    return ms;
}

const dataset::Order kThreeFields{{QStringLiteral("QTY")}, {QStringLiteral("NAME"), false, true}, {QStringLiteral("ID"), true}};

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Both sides in every iteration, so that they meet the same cache and load.
// The CPU ratio is the steadier figure on a machine shared with other work.
void BM_OpenWithOrderVsPlainFetch(benchmark::State& state)
{
    fb::Transaction tr(database().attachment, fb::TransactionOptions::readOnlyCommitted());
    double fetchMs = 0, openMs = 0, fetchCpu = 0, openCpu = 0;
    for (auto _ : state) {
        double cpu = processCpuMs();
        fetchMs += plainFetch(tr);
        fetchCpu += processCpuMs() - cpu;
        dataset::Dataset ds;
        cpu = processCpuMs();
        openMs += openDataset(ds, tr, kThreeFields);
        openCpu += processCpuMs() - cpu;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fetch_ms"] = fetchMs / n;
    state.counters["open_ordered_ms"] = openMs / n;
    state.counters["ratio"] = openMs / fetchMs;
    state.counters["ratio_cpu"] = openCpu / fetchCpu;
    tr.commit();
}
BENCHMARK(BM_OpenWithOrderVsPlainFetch)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pieces on their own: plain fetch, open without order, open with order.
void BM_PlainFetch(benchmark::State& state)
{
    fb::Transaction tr(database().attachment, fb::TransactionOptions::readOnlyCommitted());
    for (auto _ : state) plainFetch(tr);
    tr.commit();
}
BENCHMARK(BM_PlainFetch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenUnordered(benchmark::State& state)
{
    fb::Transaction tr(database().attachment, fb::TransactionOptions::readOnlyCommitted());
    for (auto _ : state) {
        dataset::Dataset ds;
        state.SetIterationTime(openDataset(ds, tr, {}) / 1e3);
    }
    tr.commit();
}
BENCHMARK(BM_OpenUnordered)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_OpenOrderedThreeFields(benchmark::State& state)
{
    fb::Transaction tr(database().attachment, fb::TransactionOptions::readOnlyCommitted());
    for (auto _ : state) {
        dataset::Dataset ds;
        state.SetIterationTime(openDataset(ds, tr, kThreeFields) / 1e3);
    }
    tr.commit();
}
BENCHMARK(BM_OpenOrderedThreeFields)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The common case of the program: an order on whole-number key fields.
void BM_OpenOrderedByNumbers(benchmark::State& state)
{
    fb::Transaction tr(database().attachment, fb::TransactionOptions::readOnlyCommitted());
    const dataset::Order byNumbers{{QStringLiteral("QTY")}, {QStringLiteral("ID"), true}};
    for (auto _ : state) {
        dataset::Dataset ds;
        state.SetIterationTime(openDataset(ds, tr, byNumbers) / 1e3);
    }
    tr.commit();
}
BENCHMARK(BM_OpenOrderedByNumbers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
