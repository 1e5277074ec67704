// The compactor on a fresh work database of its own, on the embedded engine
// and through the test server.

#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "tools/common/DatabaseChecks.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/testing/ToolFixture.h"
#include "tools/compactor/Compactor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;

namespace {

// Keeps only the last progress value; -1 means none was set.
struct SilentView : tools::StageView {
    void showStages(const QStringList&) override {}
    void stageStarted(int) override {}
    void stageFinished(int) override {}
    void setProgress(int p) override { progress = p; }
    void setOperation(const QString&) override {}
    void setBusy(bool) override {}
    int progress = -1;
};

// Runs each test on the embedded engine and through the server; server cases are skipped when no
// server is configured.
class CompactorTest : public ::testing::TestWithParam<ToolFixture::Mode> {
protected:
    void SetUp() override
    {
        if (GetParam() == ToolFixture::Mode::Server && !ToolFixture::serverAvailable())
            GTEST_SKIP() << "no Firebird server configured";
        fx = std::make_unique<ToolFixture>(GetParam());
    }

    // A fresh compactor with attended dialogs, so its messages go to the scripted service; its
    // failed stage and log lines are copied out before it goes.
    bool runCompactor()
    {
        tools::ToolDialogs dialogs(QString::fromUtf8(compactor::text::kCaption), false);
        compactor::Compactor c(dialogs, logDir.path());
        const bool ok = c.run(view);
        failedStage = c.failedStage();
        log = c.log().lines();
        return ok;
    }

    // Counts rows through a user attachment that closes when the function returns.
    tools::RowCounts rows()
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        return tools::countTableRows(a);
    }

    void addRows(const QString& sql)
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        a.executeImmediate(sql);
    }

    QString logFile() const { return logDir.filePath(QStringLiteral("ERROR_OPT.LOG")); }
    QString keptBackup() const { return QDir(fx->folder()).filePath(QStringLiteral("ZOV_DATA.FBK")); }

    std::unique_ptr<ToolFixture> fx;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    QTemporaryDir logDir;
    SilentView view;
    int failedStage = 0;
    QStringList log;
};

QStringList texts(const QList<widgets::Message>& shown)
{
    QStringList t;
    for (const auto& m : shown) t << m.text;
    return t;
}

} // namespace

TEST_P(CompactorTest, RebuildsTheDatabaseWithEveryRowAndLeavesNothingBehind)
{
    addRows(QStringLiteral("create table EXTRA (ID integer, NAME varchar(20))"));
    // Adds one EXTRA row per row of RDB$RELATIONS.
    addRows(QStringLiteral("insert into EXTRA select RDB$RELATION_ID, 'рядок' from RDB$RELATIONS"));
    const tools::RowCounts before = rows();

    ASSERT_TRUE(runCompactor()) << log.join(u'\n').toStdString();
    // The rebuilt database holds the same rows per table.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(texts(messages.shown()), QStringList{QStringLiteral("База даних була оптимізована успішно.")});
    // The last stage brings progress to 100.
    EXPECT_EQ(view.progress, 100);
    // No log file is written after a success.
    EXPECT_FALSE(QFile::exists(logFile()));
    // Only the database file remains in its folder, with no other file left, hidden ones included.
    EXPECT_EQ(QDir(fx->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zov_Data.fdb")});
    tools::DatabaseEngine engine(fx->settings());
    // The check uses the services of the engine the test runs on.
    auto services = GetParam() == ToolFixture::Mode::Server ? engine.serverServices() : engine.localServices();
    EXPECT_TRUE(tools::validateDatabase(services, fx->databasePath()));
}

TEST_P(CompactorTest, AnAttachedUserStopsItAtTheCopyAndTheDatabaseStaysAsItWas)
{
    const tools::RowCounts before = rows();
    {
        // An open user attachment makes the hold fail at stage 2; it closes before the rows are
        // counted again.
        fb::Attachment user = fb::Attachment::attach(fx->userParams());
        EXPECT_FALSE(runCompactor());
    }
    EXPECT_EQ(failedStage, 2);
    EXPECT_EQ(texts(messages.shown()),
              QStringList{QStringLiteral("До бази даних зараз підключені користувачі! Повторіть спробу пізніше.")});
    EXPECT_EQ(log.last(), QStringLiteral("Оптимізацію перервано!"));
    EXPECT_TRUE(QFile::exists(logFile()));
    EXPECT_EQ(rows(), before);
    // The failed hold leaves no marker file beside the database.
    EXPECT_FALSE(QFile::exists(tools::DatabaseHold::markerPath(fx->databasePath())));
}

TEST_P(CompactorTest, ARestoreThatFailsLeavesTheDatabaseAndKeepsTheBackupBesideIt)
{
    // A unique index over a function that was changed after the rows went
    // in: the backup reads fine, the restore cannot activate the index.
    addRows(QStringLiteral("create function F(X integer) returns integer as begin return X; end"));
    addRows(QStringLiteral("create table BROKEN (ID integer)"));
    addRows(QStringLiteral("create unique index BROKEN_UX on BROKEN computed by (F(ID))"));
    addRows(QStringLiteral("insert into BROKEN select RDB$RELATION_ID from RDB$RELATIONS"));
    addRows(QStringLiteral("alter function F(X integer) returns integer as begin return 0; end"));
    const tools::RowCounts before = rows();

    EXPECT_FALSE(runCompactor());
    // The restore is stage 4, so the run ends there with the work database unchanged.
    EXPECT_EQ(failedStage, 4);
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(QFile::exists(keptBackup()));
    // The kept backup cannot be read by group or others.
    EXPECT_EQ(QFile::permissions(keptBackup()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
    ASSERT_TRUE(QFile::exists(logFile()));
    const auto info = messages.shown(widgets::MessageKind::Information);
    // One information message: the not-compacted message naming the log file.
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info.first().text.startsWith(QStringLiteral("База даних не була оптимізована.")));
    EXPECT_TRUE(info.first().text.contains(logFile()));
    EXPECT_EQ(log.last(), QStringLiteral("Оптимізацію перервано!"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CompactorTest,
                         ::testing::Values(ToolFixture::Mode::Embedded, ToolFixture::Mode::Server),
                         [](const auto& info) {
                             // Names the two instantiations after the engine mode.
                             return info.param == ToolFixture::Mode::Server ? "Server" : "Embedded";
                         });

TEST(CompactorSettings, ASettingNamingAnotherMachineStopsItBeforeAnyFileIsTouched)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    // A two-character server name means another machine, so the first stage stops the run.
    fx.setConnectionValue(QStringLiteral("ServerName"), QStringLiteral("DB"));
    const QByteArray before = ToolFixture::contents(fx.databasePath());
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    QTemporaryDir logDir;
    tools::ToolDialogs dialogs(QString::fromUtf8(compactor::text::kCaption), false);
    compactor::Compactor c(dialogs, logDir.path());
    SilentView view;
    EXPECT_FALSE(c.run(view));
    EXPECT_EQ(c.failedStage(), 1);
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Оптимізація можлива лише на сервері."));
    // The database file's bytes are compared to show it was not touched.
    EXPECT_EQ(ToolFixture::contents(fx.databasePath()), before);
    // A failure at stage 1 adds no information message.
    EXPECT_TRUE(messages.shown(widgets::MessageKind::Information).isEmpty());
}

TEST(CompactorProgram, UnattendedRunPrintsTheStageLabelsAndAnswersWithItsExitStatus)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    // The built program sits under Utils in the folder that TX_STAGE_DIR names.
    const QString program = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR")) + QStringLiteral("/Utils/compactor");
    QProcess p;
    p.start(program, {QStringLiteral("--yes")});
    // Allows two minutes for the whole run.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    tools::ToolDialogs dialogs(QString(), true);
    // Built with unattended dialogs and an empty log folder only to read the stage labels.
    compactor::Compactor labelsOnly(dialogs, QString());
    for (const tools::Stage& s : labelsOnly.stages()) EXPECT_TRUE(out.contains(s.label)) << s.label.toStdString();

    // Pointing the database path at a missing file makes the unattended run fail with exit code 1
    // and the missing-database text on standard error.
    fx.setConnectionValue(QStringLiteral("PathToBase"), fx.folder() + QStringLiteral("/missing.fdb"));
    p.start(program, {QStringLiteral("--yes")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("База даних не знайдена.")));
}
