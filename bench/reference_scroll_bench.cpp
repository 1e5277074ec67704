// One step through the analog list of the reference pane (the element
// groups, notes, extensions and P/S tables follow the new analog in memory
// and the after-scroll action recomputes the captions and both P/S grids),
// measured against the same number of in-memory lookups of the analog's key
// in a std::unordered_map, in the same run.
//
// The reference base is a hundred times the demo's: the demo analogs are
// copied 99 times with new codes (OBJ_CODE + k * 1000) together with their
// element rows, notes, extensions, P/S tables and golden squares, into a
// fresh copy of the demo database.
//
// Figures: step_us (one move of the list with everything that follows it),
// lookup_ns (one map lookup) and ratio (step / lookup).

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace {

constexpr int kCopies = 99; // plus the demo's own analogs: a hundred times

const QStringList kAnalogTables = {"MAIN", "ANALOG_ELEMENTS", "ANALOG_NOTES", "ANALOG_ADDITIONALS", "V_TABLE_TYPE1",
                                   "V_TABLE_TYPE2", "P_TABLE_TYPE1", "P_TABLE_TYPE2", "GOLDEN_SQUAD"};

QStringList columnsOf(fb::Transaction& tr, const QString& table)
{
    QStringList columns;
    for (const QVariantList& row :
         fb::selectRows(tr,
                        QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                       "where RDB$RELATION_NAME = ? order by RDB$FIELD_POSITION"),
                        fb::Params(QVariantList{table})))
        columns << row.front().toString();
    return columns;
}

// Copies every demo analog of every table k = 1 .. kCopies times with the
// code OBJ_CODE + k * 1000 (the demo's codes are all below 1000).
void multiplyReferenceBase(const db::testing::TestDatabase& db)
{
    fb::Attachment att = db.attach();
    fb::ScopedTransaction tr(att);
    for (const QString& table : kAnalogTables) {
        const QStringList columns = columnsOf(tr, table);
        QStringList selected = columns;
        selected.replaceInStrings(QRegularExpression(QStringLiteral("^OBJ_CODE$")), QStringLiteral("OBJ_CODE + ? * 1000"));
        const QString sql = QStringLiteral("insert into %1 (%2) select %3 from %1 where OBJ_CODE < 1000")
                                .arg(table, columns.join(QLatin1Char(',')), selected.join(QLatin1Char(',')));
        fb::Statement insert(tr, sql);
        for (int k = 1; k <= kCopies; ++k) {
            insert.set(0, k);
            insert.execute();
        }
    }
    tr.commit();
}

// The reference module open on the large base for the whole run.
struct Fixture {
    QTemporaryDir settings;
    widgets::ScriptedMessageService messages;
    std::unique_ptr<widgets::ScopedMessageService> installed;
    db::testing::TestDatabase db;
    std::unique_ptr<db::Tdata_znt_form> znt;
    std::unique_ptr<reference::Tdata_ndi_form> ndi;
    std::unordered_map<qint64, int> positions; // analog key → row of the list

    Fixture()
    {
        qputenv("TX_SETTINGS_DIR", settings.path().toLocal8Bit());
        installed = std::make_unique<widgets::ScopedMessageService>(messages);
        multiplyReferenceBase(db);
        znt = std::make_unique<db::Tdata_znt_form>();
        znt->settings().PathToBase = db.path();
        if (!znt->Connect())
            throw std::runtime_error("cannot attach the bench database");
        ndi = std::make_unique<reference::Tdata_ndi_form>(*znt);
        ndi->PrepareTables();
        if (!ndi->OpenDataBaseNdi())
            throw std::runtime_error("cannot open the reference base");
        dataset::Dataset* list = ndi->Main_DataSet;
        for (int i = 0; i < list->recordCount(); ++i)
            positions.emplace(keyOf(list->rowAt(i)), i);
    }

    static qint64 keyOf(const dataset::RowView& row)
    {
        return row.asInt(QStringLiteral("OBJ_TYPE")) * 1000000 + row.asInt(QStringLiteral("OBJ_CODE"));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Moves one row on, back to the first row after the last.
void step(dataset::Dataset& list)
{
    list.next();
    if (list.eof())
        list.first();
}

// Steps per iteration: a stretch of the list long enough to cross analogs of
// every kind (with and without tables, 13- and 16-column tables).
constexpr int kSteps = 200;

// Both sides in every iteration: a walk of kSteps rows, then as many lookups
// of the keys of the rows walked.
void BM_ScrollStepVsMapLookup(benchmark::State& state)
{
    Fixture& f = fixture();
    dataset::Dataset& list = *f.ndi->Main_DataSet;
    const int steps = kSteps;
    std::vector<qint64> keys;
    keys.reserve(std::size_t(list.recordCount()));
    for (int i = 0; i < list.recordCount(); ++i)
        keys.push_back(Fixture::keyOf(list.rowAt(i)));

    double scrollNs = 0, lookupNs = 0;
    for (auto _ : state) {
        const int start = list.recNo();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < steps; ++i) {
            step(list);
            benchmark::DoNotOptimize(f.ndi->currentAnalog().costGrid.has_value());
        }
        scrollNs += double(t.nsecsElapsed());

        t.restart();
        for (int i = 0; i < steps; ++i) {
            auto it = f.positions.find(keys[std::size_t((start + i + 1) % keys.size())]);
            benchmark::DoNotOptimize(it);
        }
        lookupNs += double(t.nsecsElapsed());
    }
    const double n = double(state.iterations()) * steps;
    state.counters["analogs"] = list.recordCount();
    state.counters["step_us"] = scrollNs / n / 1000.0;
    state.counters["lookup_ns"] = lookupNs / n;
    state.counters["ratio"] = scrollNs / lookupNs;
}
BENCHMARK(BM_ScrollStepVsMapLookup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The step on its own, as Google Benchmark times it.
void BM_ScrollStep(benchmark::State& state)
{
    dataset::Dataset& list = *fixture().ndi->Main_DataSet;
    for (auto _ : state)
        step(list);
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_MapLookup(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<qint64> keys;
    for (const auto& [key, row] : f.positions)
        keys.push_back(key);
    std::size_t i = 0;
    for (auto _ : state) {
        auto it = f.positions.find(keys[i]);
        benchmark::DoNotOptimize(it);
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_MapLookup)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
