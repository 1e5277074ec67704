// Bulk work on the object table through the Firebird layer, measured against
// the same work done by the command-line SQL tool (isql-fb) in a child process
// during the same run. Each side gets its own fresh copy of the demo database:
//   insert - 100 000 OBJ rows, one prepared statement, one transaction, commit;
//   fetch  - every row of OBJ_VIEW read back (all columns).
// The tool runs the inserts as a generated script (one INSERT per row, then
// COMMIT) and the select as a second script with its output sent to /dev/null.
// Figures are rows per second for both sides and the layer-to-tool ratios.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

constexpr int kRows = 100000;

// The columns a new object is created with, and the values row i gets.
const QString kInsertSql = QStringLiteral(
    "insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, MOUNT_KOEFF, "
    "SEISMICITY_OBJ, EXECUTER_CODE) values (:ID_OBJ, :REGION_CODE, :DISTRICT_CODE, :CITY_CODE, :STREET_CODE, "
    ":NUMBER, :MOUNT_KOEFF, :SEISMICITY_OBJ, :EXECUTER_CODE)");
int districtOf(int i) { return 1 + i % 6; }
int executorOf(int i) { return 1 + i % 2; }
QString numberOf(int i) { return QStringLiteral("буд. %1").arg(i); }

struct Timing {
    double insertSeconds = 0;
    double fetchSeconds = 0;
};

double secondsSince(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

Timing runThroughLayer()
{
    db::testing::TestDatabase copy(db::DatabaseKind::Work);
    fb::Attachment att = copy.attach();
    Timing timing;

    QElapsedTimer timer;
    timer.start();
    {
        fb::Transaction tr(att);
        fb::Statement insert(tr, kInsertSql);
        for (int i = 1; i <= kRows; ++i) {
            insert.set(QStringLiteral("ID_OBJ"), static_cast<double>(i));
            insert.set(QStringLiteral("REGION_CODE"), 1);
            insert.set(QStringLiteral("DISTRICT_CODE"), districtOf(i));
            insert.set(QStringLiteral("CITY_CODE"), 1);
            insert.set(QStringLiteral("STREET_CODE"), 1);
            insert.set(QStringLiteral("NUMBER"), numberOf(i));
            insert.set(QStringLiteral("MOUNT_KOEFF"), 1.0);
            insert.set(QStringLiteral("SEISMICITY_OBJ"), 1);
            insert.set(QStringLiteral("EXECUTER_CODE"), executorOf(i));
            insert.execute();
        }
        tr.commit();
    }
    timing.insertSeconds = secondsSince(timer);

    timer.restart();
    int fetched = 0;
    {
        fb::Transaction tr(att, fb::TransactionOptions::readOnlyCommitted());
        fb::Statement select(tr, QStringLiteral("select * from OBJ_VIEW"));
        select.open();
        while (select.fetch()) {
            for (int c = 0; c < select.columnCount(); ++c)
                benchmark::DoNotOptimize(select.value(c));
            ++fetched;
        }
        tr.commit();
    }
    timing.fetchSeconds = secondsSince(timer);
    if (fetched != kRows)
        throw std::runtime_error("the layer fetched a different number of rows than it inserted");
    return timing;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

QByteArray insertScript()
{
    QByteArray script;
    script.reserve(kRows * 190);
    for (int i = 1; i <= kRows; ++i)
        script += QStringLiteral("INSERT INTO OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, "
                                 "MOUNT_KOEFF, SEISMICITY_OBJ, EXECUTER_CODE) VALUES (%1, 1, %2, 1, 1, '%3', 1.0, 1, %4);\n")
                      .arg(i)
                      .arg(districtOf(i))
                      .arg(numberOf(i))
                      .arg(executorOf(i))
                      .toUtf8();
    script += "COMMIT;\n";
    return script;
}

// Runs one script through the embedded engine of the tool; answers its run time.
double runIsql(const QString& database, const QString& script)
{
    QProcess isql;
    isql.setProgram(QStringLiteral("isql-fb"));
    isql.setArguments({QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                       QStringLiteral("SYSDBA"), database, QStringLiteral("-i"), script});
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    isql.start();
    if (!isql.waitForStarted() || !isql.waitForFinished(-1))
        throw std::runtime_error("isql-fb did not run");
    const double seconds = secondsSince(timer);
    const QByteArray errors = isql.readAllStandardError();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !errors.trimmed().isEmpty())
        throw std::runtime_error(("isql-fb failed: " + errors).toStdString());
    return seconds;
}

Timing runThroughIsql()
{
    db::testing::TestDatabase copy(db::DatabaseKind::Work);
    const QString inserts = copy.folder() + QStringLiteral("/inserts.sql");
    const QString select = copy.folder() + QStringLiteral("/select.sql");
    writeFile(inserts, insertScript());
    writeFile(select, "SELECT * FROM OBJ_VIEW;\n");

    Timing timing;
    timing.insertSeconds = runIsql(copy.path(), inserts);
    timing.fetchSeconds = runIsql(copy.path(), select);

    // The tool reports nothing when a row is refused: count what it stored.
    fb::Attachment att = copy.attach();
    fb::Transaction tr(att, fb::TransactionOptions::readOnlyCommitted());
    if (fb::selectValue(tr, QStringLiteral("select count(*) from OBJ")).toLongLong() != kRows)
        throw std::runtime_error("isql-fb stored a different number of rows");
    return timing;
}

void BM_Insert100kAndFetchObjView(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            const Timing layer = runThroughLayer();
            const Timing tool = runThroughIsql();
            state.SetIterationTime(layer.insertSeconds + layer.fetchSeconds);
            state.counters["fb_insert_rows/s"] = kRows / layer.insertSeconds;
            state.counters["isql_insert_rows/s"] = kRows / tool.insertSeconds;
            state.counters["insert_ratio"] = tool.insertSeconds / layer.insertSeconds;
            state.counters["fb_fetch_rows/s"] = kRows / layer.fetchSeconds;
            state.counters["isql_fetch_rows/s"] = kRows / tool.fetchSeconds;
            state.counters["fetch_ratio"] = tool.fetchSeconds / layer.fetchSeconds;
            state.counters["total_ratio"] =
                (tool.insertSeconds + tool.fetchSeconds) / (layer.insertSeconds + layer.fetchSeconds);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(BM_Insert100kAndFetchObjView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv); // child processes need the Qt core
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
