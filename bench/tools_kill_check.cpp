// Reliability check of the maintenance tools: each tool is started on a work
// database and killed with SIGKILL at a random moment of its run; afterwards
// the database must open (at once, or after the next tool start brings back a
// database that a killed run left held), validate clean through the services
// manager and hold the same rows as before. Archives and bundles under their
// final names must be complete.
//
//   tools_kill_check [--runs N] [--mode embedded|server] [--seed S] [--tool NAME]
//
// --tool limits the check to the scenarios whose name starts with NAME.
//
// Run it with a lock folder of its own (FIREBIRD_LOCK=/tmp/some-private-dir):
// a process of the embedded engine killed inside one of the engine's critical
// sections can leave a mutex of the shared lock folder locked, and every other
// embedded process using that folder then waits for ever. The check counts a
// tool that does not end within a minute, or a check that does not end, as
// hung and stops there.
//
// Server mode needs TX_TEST_FB_SERVER, TX_TEST_FB_USER, TX_TEST_FB_PASSWORD
// (scripts/fb-server env). The tools are taken from TX_STAGE_DIR/Utils.

#include "platform/fb/Statement.h"
#include "tools/common/DatabaseChecks.h"
#include "tools/common/DatabaseEngine.h"
#include "tools/common/ZipArchive.h"
#include "tools/common/testing/ToolFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <cstdio>
#include <random>

using tools::testing::ToolFixture;

namespace {

struct Scenario {
    const char* name;
    QString program;
    QStringList arguments;
};

struct Tally {
    int runs = 0, killedMidRun = 0, openedAtOnce = 0, openedAfterNextStart = 0, notOpened = 0;
    int validatedClean = 0, sameRows = 0, damagedFinalArchives = 0;
};

QString toolPath(const char* name)
{
    QString stage = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR"));
    if (stage.isEmpty()) stage = QStringLiteral(TX_STAGE_DIR_DEFAULT);
    return stage + QStringLiteral("/Utils/") + QString::fromLatin1(name);
}

bool runToEnd(const Scenario& s, qint64* ms = nullptr, int timeoutMs = 600000)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(s.program, s.arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        std::printf("HUNG: %s did not end\n", QStringList(s.arguments).join(u' ').toLocal8Bit().constData());
        std::fflush(stdout);
        std::_Exit(3);
    }
    if (ms) *ms = t.elapsed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Ends the check when the checking itself hangs on a lock a killed process left.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!done_) {
                  const auto seen = beats_;
                  if (wake_.wait_for(lock, std::chrono::seconds(120)) == std::cv_status::timeout && seen == beats_ && !done_) {
                      std::printf("HUNG: the check itself waits on the engine\n");
                      std::fflush(stdout);
                      std::_Exit(3);
                  }
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void beat()
    {
        std::lock_guard lock(mutex_);
        ++beats_;
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    long beats_ = 0;
    bool done_ = false;
    std::thread thread_;
};

bool opens(const ToolFixture& fx)
{
    try {
        fb::Attachment a = fb::Attachment::attach(fx.userParams());
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

tools::RowCounts rows(const ToolFixture& fx)
{
    fb::Attachment a = fb::Attachment::attach(fx.userParams());
    return tools::countTableRows(a);
}

void fill(const ToolFixture& fx)
{
    fb::Attachment a = fb::Attachment::attach(fx.userParams());
    a.executeImmediate(QStringLiteral("create table BULK (ID integer not null primary key, TXT varchar(200))"));
    a.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < 300000) do begin insert into BULK values (:i, lpad('', 150, 'x') || :i); i = i + 1; end end"));
}

int damagedArchivesIn(const QString& folder)
{
    int damaged = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files)) {
        try {
            tools::verifyZipArchive(f.absoluteFilePath());
        } catch (const tools::ZipError&) {
            ++damaged;
        }
    }
    return damaged;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 50;
    QString only;
    unsigned seed = std::random_device{}();
    ToolFixture::Mode mode = ToolFixture::serverAvailable() ? ToolFixture::Mode::Server : ToolFixture::Mode::Embedded;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs")) runs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--seed")) seed = args[i + 1].toUInt();
        if (args[i] == QLatin1String("--tool")) only = args[i + 1];
        if (args[i] == QLatin1String("--mode"))
            mode = args[i + 1] == QLatin1String("server") ? ToolFixture::Mode::Server : ToolFixture::Mode::Embedded;
    }
    std::mt19937 random(seed);

    ToolFixture fx(mode);
    fill(fx);
    const tools::RowCounts before = rows(fx);
    const QString archiveFolder = fx.folder() + QStringLiteral("/ARCHIVE_ZNT");
    const QString bundleFolder = fx.folder() + QStringLiteral("/bundle");

    const Scenario pack{"vault --pack", toolPath("vault"), {"--yes", "--pack"}};
    if (!runToEnd(pack)) {
        std::fprintf(stderr, "vault --pack does not finish on the test database\n");
        return 1;
    }
    const QString archive = QDir(archiveFolder).entryList({QStringLiteral("*db.zip")}).value(0);
    const Scenario scenarios[] = {
        {"compactor", toolPath("compactor"), {"--yes"}},
        pack,
        {"vault --restore", toolPath("vault"), {"--yes", "--restore", archive}},
        {"bundler", toolPath("bundler"), {"--yes"}},
    };
    const Scenario nextStart{"vault --list", toolPath("vault"), {"--yes", "--list"}};

    std::printf("mode %s, %d runs per tool, seed %u, database %lld MB\n",
                mode == ToolFixture::Mode::Server ? "server" : "embedded", runs, seed,
                QFileInfo(fx.databasePath()).size() >> 20);
    std::printf("%-16s %5s %7s %7s %9s %8s %6s %6s %8s\n", "tool", "runs", "killed", "opened", "afterNext",
                "broken", "valid", "rows=", "badZip");
    bool allSound = true;
    Watchdog watchdog;
    for (const Scenario& s : scenarios) {
        if (!QString::fromLatin1(s.name).startsWith(only)) continue;
        qint64 full = 0;
        if (!runToEnd(s, &full)) {
            std::fprintf(stderr, "%s does not finish on the test database\n", s.name);
            return 1;
        }
        Tally t;
        std::uniform_int_distribution<qint64> moment(0, full + full / 10);
        for (int i = 0; i < runs; ++i) {
            watchdog.beat();
            QProcess p;
            p.start(s.program, s.arguments);
            p.waitForStarted();
            QThread::msleep(static_cast<unsigned long>(moment(random)));
            if (p.state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
                ++t.killedMidRun;
            }
            p.waitForFinished(60000);
            ++t.runs;

            if (opens(fx)) {
                ++t.openedAtOnce;
            } else {
                runToEnd(nextStart, nullptr, 60000);
                if (opens(fx)) ++t.openedAfterNextStart; else { ++t.notOpened; continue; }
            }
            tools::DatabaseEngine engine(fx.settings());
            auto services = mode == ToolFixture::Mode::Server ? engine.serverServices() : engine.localServices();
            try {
                if (tools::validateDatabase(services, fx.databasePath())) ++t.validatedClean;
            } catch (const fb::Error&) {
            }
            if (tools::rowCountDifferences(before, rows(fx)).isEmpty()) ++t.sameRows;
            t.damagedFinalArchives += damagedArchivesIn(archiveFolder) + damagedArchivesIn(bundleFolder);
        }
        std::printf("%-16s %5d %7d %7d %9d %8d %6d %6d %8d\n", s.name, t.runs, t.killedMidRun, t.openedAtOnce,
                    t.openedAfterNextStart, t.notOpened, t.validatedClean, t.sameRows, t.damagedFinalArchives);
        std::fflush(stdout);
        allSound = allSound && t.notOpened == 0 && t.validatedClean == t.runs && t.sameRows == t.runs
            && t.damagedFinalArchives == 0;
    }
    // Private folders of killed runs stay behind in the temporary folder.
    for (const char* prefix : {"compactor-", "vault-", "bundler-"})
        for (const QString& d : QDir(QDir::tempPath()).entryList({QString::fromLatin1(prefix) + u'*'}, QDir::Dirs))
            QDir(QDir::tempPath() + u'/' + d).removeRecursively();
    std::printf("%s\n", allSound ? "every run left a sound database" : "SOME RUNS LEFT A DAMAGED DATABASE");
    return allSound ? 0 : 1;
}
