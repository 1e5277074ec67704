// The printed summary by settlements, prepared from its shipped template and
// written to PDF, for 100 and for 10 000 objects of one district, in one run.
// Reported per page: the cost of a page must stay flat as the report grows,
// which it does only if nothing in preparing or writing walks the pages or
// rows already done (page numbers, totals, repeated headers). The figure to
// read is the ratio of the two costs per page.
//
// The rows come from in-memory datasets with the fields of the report
// queries, so that the engine is measured and not the database.

#include "platform/report/Prepare.h"
#include "platform/report/Render.h"
#include "platform/report/TemplateFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

const char* kSourceDir = TX_SOURCE_DIR_DEFAULT;

// The objects of a district over 20 settlements, with the settlements' totals.
std::unique_ptr<report::DataRegistry> district(int objects)
{
    auto list = std::make_unique<report::MemoryDataset>(QStringList{
        "ORDER_NUMBER", "OBJ_CODE", "ADDRESS_STR", "FULL_OWNER_STR", "CALCULATION_DATE", "REBUILD_PRICE_ALL", "INVENT_PRICE_ALL"});
    for (int i = 0; i < objects; ++i)
        list->addRow({i + 1, 10000 + i,
                      QStringLiteral("Київська обл., Броварський р-н, с. Село %1, вул. Садова, буд. %2").arg(i % 20 + 1).arg(i % 150 + 1),
                      i % 3 ? QStringLiteral("Петренко Іван Михайлович - 1/2; Петренко Марія Іванівна - 1/2") : QString(),
                      QDate(2011, 1, 1).addDays(i % 365), 100000.0 + i, 80000.0 + i});
    auto sums = std::make_unique<report::MemoryDataset>(
        QStringList{"DISTRICT_NAME", "CITY_NAME", "FULL_CITY_NAME", "REBUILD_PRICE_SUMMA", "INVENT_PRICE_SUMMA"});
    for (int c = 0; c < 20; ++c)
        sums->addRow({QStringLiteral("Броварський"), QStringLiteral("с. Село %1").arg(c + 1),
                      QStringLiteral("Всі міста (села)"), 1e6 + c, 8e5 + c});
    auto data = std::make_unique<report::DataRegistry>();
    data->add(QStringLiteral("frDBDataSet10"), std::move(list));
    data->add(QStringLiteral("frDBDataSet11"), std::move(sums));
    return data;
}

struct PerPage {
    double seconds = 0;
    int pages = 0;
};

PerPage prepareAndWrite(const report::Template& t, int objects, const QString& pdf)
{
    const auto data = district(objects);
    QElapsedTimer timer;
    timer.start();
    const report::PreparedReport prepared = report::prepareReport(t, *data);
    report::writePdf(prepared, pdf);
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, prepared.pageCount()};
}

report::Template settlementsTemplate()
{
    return report::loadTemplate(QString::fromUtf8(kSourceDir) + QStringLiteral("/reports/printed/templates/int_rep_06.txr"));
}

void BM_SettlementSummaryPerPage(benchmark::State& state)
{
    const report::Template t = settlementsTemplate();
    QTemporaryDir dir;
    const int objects = static_cast<int>(state.range(0));
    PerPage total;
    for (auto _ : state) {
        const PerPage run = prepareAndWrite(t, objects, dir.filePath(QStringLiteral("s.pdf")));
        total.seconds += run.seconds;
        total.pages += run.pages;
    }
    state.counters["pages"] = benchmark::Counter(total.pages / static_cast<double>(state.iterations()));
    state.counters["ms_per_page"] = benchmark::Counter(total.seconds * 1000.0 / total.pages);
}
BENCHMARK(BM_SettlementSummaryPerPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two sizes side by side in the same process, as a ratio.
void BM_PerPageRatio10000To100(benchmark::State& state)
{
    const report::Template t = settlementsTemplate();
    QTemporaryDir dir;
    double ratio = 0;
    for (auto _ : state) {
        const PerPage small = prepareAndWrite(t, 100, dir.filePath(QStringLiteral("a.pdf")));
        const PerPage large = prepareAndWrite(t, 10000, dir.filePath(QStringLiteral("b.pdf")));
        ratio = (large.seconds / large.pages) / (small.seconds / small.pages);
        state.counters["pages_100"] = small.pages;
        state.counters["pages_10000"] = large.pages;
    }
    state.counters["per_page_ratio"] = ratio;
}
BENCHMARK(BM_PerPageRatio10000To100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the layout
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
