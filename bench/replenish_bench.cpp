// `replenish --yes --streets` refilling STREETS from a workbook of 100 000
// rows, against inserting the same rows with one prepared statement in one
// transaction, side by side in the same run on the embedded engine. The
// figure to read is `ratio` (tool time / reference time); the tool's time
// includes its whole run: the copy under hold, reading the workbook, the
// refill and the swap.

#include "platform/fb/Statement.h"
#include "platform/xlsx/Workbook.h"
#include "tools/common/testing/ToolFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using tools::testing::ToolFixture;

namespace {

constexpr int kRows = 100000;

QString toolPath()
{
    QString stage = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR"));
    if (stage.isEmpty()) stage = QStringLiteral(TX_STAGE_DIR_DEFAULT);
    return stage + QStringLiteral("/Utils/replenish");
}

// Row i: district, settlement, street code and the street's name.
int district(int i) { return i / 10000 + 1; }
int city(int i) { return i / 100 % 100 + 1; }
int street(int i) { return i % 100 + 1; }
QString streetName(int i) { return QStringLiteral("вул. Вулиця номер %1").arg(i); }

void writeStreetsWorkbook(const QString& path)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& sheet = book.sheetAt(0);
    for (int i = 0; i < kRows; ++i) {
        sheet.setNumber(i + 1, 1, district(i));
        sheet.setNumber(i + 1, 2, city(i));
        sheet.setNumber(i + 1, 3, street(i));
        sheet.setText(i + 1, 4, streetName(i));
    }
    book.saveAs(path);
}

void insertStreets(const ToolFixture& fx)
{
    fb::Attachment att = fb::Attachment::attach(fx.userParams());
    fb::Transaction tr(att);
    tr.start();
    fb::execute(tr, QStringLiteral("DELETE FROM STREETS"));
    fb::Statement insert(tr, QStringLiteral("INSERT INTO STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < kRows; ++i) {
        insert.set(0, district(i));
        insert.set(1, city(i));
        insert.set(2, street(i));
        insert.set(3, streetName(i));
        insert.execute();
    }
    tr.commit();
}

void BM_ReplenishStreetsVsPreparedInsert(benchmark::State& state)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    QTemporaryDir scratch;
    const QString workbook = scratch.filePath(QStringLiteral("streets.xlsx"));
    writeStreetsWorkbook(workbook);
    double tool = 0, reference = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        insertStreets(fx);
        reference += static_cast<double>(t.nsecsElapsed()) / 1e9;

        t.restart();
        QProcess p;
        p.start(toolPath(), {QStringLiteral("--yes"), QStringLiteral("--streets"), workbook});
        p.waitForFinished(-1);
        tool += static_cast<double>(t.nsecsElapsed()) / 1e9;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError("replenish failed");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tool_s"] = tool / n;
    state.counters["insert_s"] = reference / n;
    state.counters["ratio"] = tool / reference;
}
BENCHMARK(BM_ReplenishStreetsVsPreparedInsert)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
