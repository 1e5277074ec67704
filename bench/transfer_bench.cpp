// Export and import of an object of 30 letters x 60 elements beside copying
// the same rows between the same kinds of database with plain prepared
// statements in one transaction, in the same run. The export writes a fresh
// transfer file and the import checks it and merges owners and address, so
// the ratios show what that safety costs over the bare row copy. The import
// includes reading the file first in the probe's process, as the program does.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "transfer/core/ObjectExport.h"
#include "transfer/core/ObjectImport.h"
#include "transfer/core/RowCopy.h"
#include "transfer/core/TableLayout.h"
#include "transfer/core/TransferFile.h"
#include "transfer/testing/SampleObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace transfer;

namespace {

constexpr double kId = 4242;

double secondsOf(QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The reference: the object's rows of the eight tables, read in one database
// and inserted into another with prepared statements, one transaction each side.
void plainCopy(fb::Attachment& from, fb::Attachment& to)
{
    fb::Transaction read(from);
    fb::Transaction write(to);
    read.start();
    write.start();
    for (const QString& table : kObjectTables) {
        const QStringList columns = readLayout(read, table).columnNames();
        copyRows(read, write, {table, columns, QStringLiteral("ID_OBJ = ?"), kId, {}, {}, {}});
    }
    write.commit();
    read.commit();
}

void BM_TransferVsPlainCopy(benchmark::State& state)
{
    db::testing::TestDatabase source;
    fb::Attachment src = source.attach();
    {
        fb::Transaction tr(src);
        tr.start();
        testing::writeSampleObject(tr, kId, {30, 60, true, 0});
        tr.commit();
    }
    const QString templ = db::testing::templatePath(db::DatabaseKind::Transfer);
    QTemporaryDir folder;
    double exportSeconds = 0, importSeconds = 0, plainExport = 0, plainImport = 0;
    for (auto _ : state) {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("object_val.gdb"));
        QFile::remove(file);
        QElapsedTimer timer;
        timer.start();
        if (!exportObject(src, {kId, file, templ}).ok()) {
            state.SkipWithError("export failed");
            return;
        }
        exportSeconds += secondsOf(timer);

        db::testing::TestDatabase target(db::DatabaseKind::Empty);
        {
            fb::Attachment dst = target.attach();
            timer.restart();
            if (!importObject(dst, file, {}).ok()) {
                state.SkipWithError("import failed");
                return;
            }
            importSeconds += secondsOf(timer);
        }

        // The same rows copied plainly: into an attached empty transfer file,
        // then from it into an empty work database.
        const QString plainFile = QDir(folder.path()).filePath(QStringLiteral("plain.gdb"));
        QFile::remove(plainFile);
        QFile::copy(templ, plainFile);
        fb::Attachment fileDb = fb::Attachment::attach(transferFileParams(plainFile));
        timer.restart();
        plainCopy(src, fileDb);
        plainExport += secondsOf(timer);
        db::testing::TestDatabase plainTarget(db::DatabaseKind::Empty);
        fb::Attachment dst = plainTarget.attach();
        timer.restart();
        plainCopy(fileDb, dst);
        plainImport += secondsOf(timer);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["export_ms"] = exportSeconds / n * 1000;
    state.counters["plain_export_ms"] = plainExport / n * 1000;
    state.counters["import_ms"] = importSeconds / n * 1000;
    state.counters["plain_import_ms"] = plainImport / n * 1000;
    state.counters["export_ratio"] = exportSeconds / plainExport;
    state.counters["import_ratio"] = importSeconds / plainImport;
    state.counters["total_ratio"] = (exportSeconds + importSeconds) / (plainExport + plainImport);
}
BENCHMARK(BM_TransferVsPlainCopy)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The import reads each file first in a process of its own, as the
    // program does: the probe of the staged program folder.
    const QString stage = qEnvironmentVariable("TX_STAGE_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../stage"));
    setProbeProgram(QDir(stage).filePath(QStringLiteral("transfer-probe")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
