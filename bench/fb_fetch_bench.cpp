// Fetching 100 000 rows through the Firebird layer beside a bare loop over
// the client library's own interface, in the same process, on the same
// attachment and in the same transaction:
//   bare  - prepare, open a cursor and fetch every row into the message
//           buffer, where the rows stay (no value is read);
//   layer - fb::Statement opens the same query and every column of every
//           row is read into a row of QVariants, the form the datasets keep.
// Each iteration runs both, one after the other, so that they meet the same
// cache and the same load. `ratio` = bare time / layer time, the median over
// the pairs: the share of the bare loop's speed that the layer keeps (1 would
// mean the conversion costs nothing); `ratio_cpu` the same in processor time. The queries are the object list's: the table and its view with
// the names of the address, the executor and the seismicity.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"

#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRows = 100000;

// Every column of an object filled, as in a working base: codes, the
// address, dates, the executor and the figures.
void fillObjects(fb::Attachment& att)
{
    fb::Transaction tr(att);
    fb::Statement insert(tr, QStringLiteral(
        "insert into OBJ (ID_OBJ, OBJ_CODE, INVENT_CODE, REESTR_CODE, JUST_CODE, REGION_CODE, DISTRICT_CODE, "
        "CITY_CODE, STREET_CODE, NUMBER, CALCULATION_DATE, INVENT_DATE, EXECUTER_CODE, SUPERVISOR_CODE, "
        "SEISMICITY_OBJ, MOUNT_KOEFF, REBUILD_PRICE_MAIN, INVENT_PRICE_MAIN, REBUILD_PRICE_ALL, INVENT_PRICE_ALL, "
        "USAGE_FLAG) values (?, ?, ?, ?, ?, 1, ?, 1, 1, ?, ?, ?, ?, 1, 1, 1.05, ?, ?, ?, ?, 0)"));
    for (int i = 1; i <= kRows; ++i) {
        const double price = 1000.0 + i * 3.7;
        const QVariantList values{static_cast<double>(i),
                                  i,
                                  QStringLiteral("ІНВ-%1").arg(i),
                                  QStringLiteral("Р-%1").arg(i % 5000),
                                  QStringLiteral("С-%1").arg(i % 700),
                                  1 + i % 6,
                                  QStringLiteral("буд. %1, корп. %2").arg(i % 300).arg(i % 4),
                                  QDate(2001, 1, 1).addDays(i % 8000),
                                  QDate(1995, 1, 1).addDays(i % 9000),
                                  1 + i % 2,
                                  price,
                                  price * 0.6,
                                  price * 1.2,
                                  price * 0.7};
        insert.bind(fb::Params(values));
        insert.execute();
    }
    tr.commit();
}

struct Database {
    db::testing::TestDatabase copy{db::DatabaseKind::Work};
    fb::Attachment attachment = copy.attach();
    Database() { fillObjects(attachment); }
};

Database& database()
{
    static Database db;
    return db;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The client library alone: the rows are fetched into one message buffer.
int bareFetch(fb::Transaction& tr, const char* sql)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IStatus* status = master->getStatus();
    ThrowStatusWrapper st(status);
    int rows = 0;
    IStatement* statement = nullptr;
    IMessageMetadata* out = nullptr;
    IResultSet* cursor = nullptr;
    try {
        statement = tr.attachment().handle()->prepare(&st, tr.handle(), 0, sql, SQL_DIALECT_V6,
                                                      IStatement::PREPARE_PREFETCH_METADATA);
        out = statement->getOutputMetadata(&st);
        std::vector<unsigned char> buffer(out->getMessageLength(&st));
        cursor = statement->openCursor(&st, tr.handle(), nullptr, nullptr, out, 0);
        while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) ++rows;
        cursor->close(&st);
        cursor = nullptr;
        out->release();
        out = nullptr;
        statement->free(&st);
        statement = nullptr;
    } catch (const FbException&) {
        if (cursor) cursor->release();
        if (out) out->release();
        if (statement) statement->release();
        status->dispose();
        throw std::runtime_error("the bare fetch failed");
    }
    status->dispose();
    return rows;
}

// Through the layer: every column of every row read as a value.
int layerFetch(fb::Transaction& tr, const char* sql)
{
    fb::Statement select(tr, QString::fromLatin1(sql));
    select.open();
    std::vector<QVariant> row(static_cast<std::size_t>(select.columnCount()));
    int rows = 0;
    while (select.fetch()) {
        for (int c = 0; c < select.columnCount(); ++c) select.readValue(c, row[static_cast<std::size_t>(c)]);
        benchmark::DoNotOptimize(row.data());
        ++rows;
    }
    return rows;
}

struct Pair {
    double bare = 0, layer = 0, bareCpu = 0, layerCpu = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times one fetch, wall and CPU; checks the number of rows it read.
template <typename Fetch>
void timeFetch(Fetch fetch, double& wall, double& cpu)
{
    QElapsedTimer timer;
    const double cpuStart = processCpuSeconds();
    timer.start();
    if (fetch() != kRows) throw std::runtime_error("a fetch read a wrong number of rows");
    wall = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    cpu = processCpuSeconds() - cpuStart;
}

// The ratios are taken pair by pair and their median reported, so that a
// pair disturbed by other work on the machine does not move the figure; the
// two sides take turns at going first.
void BM_LayerVsBareFetch(benchmark::State& state, const char* sql)
{
    fb::Transaction tr(database().attachment, fb::TransactionOptions::readOnlyCommitted());
    tr.start();
    std::vector<Pair> pairs;
    try {
        for (auto _ : state) {
            Pair p;
            auto bare = [&] { timeFetch([&] { return bareFetch(tr, sql); }, p.bare, p.bareCpu); };
            auto layer = [&] { timeFetch([&] { return layerFetch(tr, sql); }, p.layer, p.layerCpu); };
            if (pairs.size() % 2) { layer(); bare(); } else { bare(); layer(); }
            pairs.push_back(p);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    tr.commit();
    std::vector<double> bare, layer, ratio, ratioCpu;
    for (const Pair& p : pairs) {
        bare.push_back(p.bare * 1e3);
        layer.push_back(p.layer * 1e3);
        ratio.push_back(p.bare / p.layer);
        ratioCpu.push_back(p.bareCpu / p.layerCpu);
    }
    state.counters["bare_ms"] = median(bare);
    state.counters["layer_ms"] = median(layer);
    state.counters["ratio"] = median(ratio);
    state.counters["ratio_cpu"] = median(ratioCpu);
}
BENCHMARK_CAPTURE(BM_LayerVsBareFetch, OBJ, "select * from OBJ")->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayerVsBareFetch, OBJ_VIEW, "select * from OBJ_VIEW")->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
