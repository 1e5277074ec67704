// Migrating a generated older installation, beside inserting the same rows
// into the same empty database with the same prepared statements and commits.
//
// For N objects (about 4 letters of 20 elements each) one iteration:
//   - generates the older installation (not measured);
//   - migrate: runs the staged program `migrator --yes` on it as a child
//     process, timing it and reading its peak resident memory;
//   - raw: streams the same older objects and maps them (not measured), and
//     writes each object's current-format rows into a fresh copy of the empty
//     database with the migration's own prepared statements and batches (a
//     savepoint per object, a commit per batch) (measured).
// Counters: objects per second of both, ratio = migrate rate / raw rate
// (aim: 0.5 or more), and the migrator's peak memory in MiB, to compare
// between 1 000 and 10 000 objects (aim: flat).

#include "db/testing/TestDatabase.h"
#include "migrator/legacy/LegacyReader.h"
#include "migrator/mapping/ObjectMapping.h"
#include "migrator/target/TargetWriter.h"
#include "migrator/testing/LegacyInstallation.h"
#include "platform/fb/Services.h"
#include "platform/sys/ConnectionSettings.h"
#include "tools/common/ToolSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace migrator;

double seconds(qint64 ns) { return static_cast<double>(ns) / 1e9; }

struct ChildRun {
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// Runs the staged migrator and reads what the kernel kept of it.
ChildRun runMigrator(const QString& settingsDir)
{
    const QByteArray program = QFile::encodeName(
        QDir(QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR"))).filePath(QStringLiteral("migrator")));
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TX_SETTINGS_DIR", QFile::encodeName(settingsDir).constData(), 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(program.constData(), program.constData(), "--yes", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.seconds = seconds(timer.nsecsElapsed());
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The same rows written with the migration's prepared statements and batches.
double writeRawRows(const testing::LegacyInstallation& older)
{
    db::testing::TestDatabase target(db::DatabaseKind::Empty);
    // Written the way the migration writes its new database.
    fb::ServiceManager(fb::ServiceParams{}).setForcedWrites(target.path(), false);
    fb::Attachment targetAtt = target.attach();
    TargetWriter writer(targetAtt);
    const TargetLookups targetLookups = readTargetLookups(writer.transaction());

    fb::ConnectParams p;
    p.database = older.mainPath();
    fb::Attachment mainAtt = fb::Attachment::attach(p);
    p.database = older.archivePath();
    fb::Attachment archiveAtt = fb::Attachment::attach(p);
    fb::Transaction mainTr(mainAtt, legacyReadOptions()), archiveTr(archiveAtt, legacyReadOptions());
    mainTr.start();
    archiveTr.start();
    const LegacyLookups olderLookups = readLegacyLookups(mainTr);
    MappingLookups lookups;
    lookups.isKnownElement = [&](std::int64_t c) { return targetLookups.dictionaryCodes.count(c) > 0; };
    lookups.buildingName = [&](int c) { return olderLookups.buildingName(c); };
    lookups.analogUnit = [&](int t, int c) { return olderLookups.analogUnit(t, c); };
    lookups.devaluation = targetLookups.devaluation;
    WriteCallbacks callbacks;
    callbacks.log = [](const QString&) {};
    callbacks.stopAfterAdditionalError = [](const QString&) { return true; };

    LegacyObjectStream stream(mainTr, archiveTr);
    OldObjectBundle bundle;
    std::optional<QString> sourceLog;
    qint64 writing = 0;
    int owner = 1;
    while (stream.next(bundle, sourceLog)) {
        const NewObjectRows rows = mapObject(bundle, lookups);
        const NewOwner o = mapOwner(bundle.object, owner++);
        QElapsedTimer t;
        t.start();
        if (!writer.writeObject(rows, o, callbacks))
            throw std::runtime_error("a raw row was refused");
        writing += t.nsecsElapsed();
    }
    QElapsedTimer t;
    t.start();
    writer.commit();
    writing += t.nsecsElapsed();
    return seconds(writing);
}

void BM_MigrateInstallation(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QDir root(dir.path());
        root.mkpath(QStringLiteral("settings"));
        root.mkpath(QStringLiteral("work"));
        const QString work = root.filePath(QStringLiteral("work/Zov_Data.fdb"));
        QFile::copy(db::testing::templatePath(db::DatabaseKind::Empty), work);

        testing::LegacyInstallation older(root.filePath(QStringLiteral("older")));
        testing::GeneratorOptions options;
        options.objects = objects;
        options.seed = 3;
        testing::generateInstallation(older, testing::dictionaryCodesOfEmptyDatabase(), options);
        older.close();

        qputenv("TX_SETTINGS_DIR", root.filePath(QStringLiteral("settings")).toLocal8Bit());
        sys::ConnectionSettings current;
        current.UserName = QStringLiteral("SYSDBA");
        current.PathToBase = work;
        sys::saveConnectionSettings(current);
        sys::ConnectionSettings olderKey;
        olderKey.UserName = QStringLiteral("SYSDBA");
        olderKey.PathToBase = older.mainPath();
        sys::saveConnectionSettings(olderKey, QString::fromLatin1(sys::kLegacyConnectionKey));
        // The files are private to this run: the embedded engine holds the work database.
        sys::SettingsStore toolsKey{QString::fromLatin1(tools::kToolsKey)};
        toolsKey.open(sys::SettingsStore::Access::ReadWrite);
        toolsKey.writeString(QStringLiteral("Engine"), QStringLiteral("embedded"));
        toolsKey.close();

        const ChildRun migrated = runMigrator(root.filePath(QStringLiteral("settings")));
        if (migrated.status != 0) {
            state.SkipWithError("the migrator failed");
            return;
        }
        const double raw = writeRawRows(older);

        state.SetIterationTime(migrated.seconds);
        state.counters["migrate_objects/s"] = objects / migrated.seconds;
        state.counters["raw_objects/s"] = objects / raw;
        state.counters["ratio"] = raw / migrated.seconds;
        state.counters["peak_MiB"] = migrated.peakMiB;
    }
}

BENCHMARK(BM_MigrateInstallation)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TX_STAGE_DIR"))
        qputenv("TX_STAGE_DIR", QByteArray(TX_STAGE_DIR_DEFAULT));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
