// The bundler on a work database of its own, and its program run unattended.

#include "platform/widgets/ScriptedMessageService.h"
#include "tools/bundler/Bundler.h"
#include "tools/common/ZipArchive.h"
#include "tools/common/testing/ToolFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;

namespace {

// A stage view that ignores every call, so Bundler runs without a window.
struct SilentView : tools::StageView {
    void showStages(const QStringList&) override {}
    void stageStarted(int) override {}
    void stageFinished(int) override {}
    void setProgress(int) override {}
    void setOperation(const QString&) override {}
    void setBusy(bool) override {}
};

// The staged program is found under the folder named by TX_STAGE_DIR.
QString stagedBundler()
{
    return QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR")) + QStringLiteral("/Utils/bundler");
}

} // namespace

// Runs the whole bundler against an embedded work database with an older bundle already in place.
// It checks that the bundle now holds exactly the copy, passes unzip's test, and that the
// extracted copy can be attached.
TEST(Bundler, ReplacesAnOlderBundleWithACheckedOneHoldingTheDatabaseCopy)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    const QString bundle = fx.folder() + QStringLiteral("/bundle/DB_VALUE.ZIP");
    QDir().mkpath(fx.folder() + QStringLiteral("/bundle"));
    {
        QFile old(bundle);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The contents are junk, so if the old file survived, the member-name and unzip checks
        // below would fail.
        old.write("an older bundle");
    }
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    tools::ToolDialogs dialogs(QString::fromUtf8(bundler::text::kCaption), false);
    bundler::Bundler b(dialogs);
    SilentView view;
    // No output is given, so the bundle path comes from the fixture's settings.
    ASSERT_TRUE(b.run(view));

    EXPECT_EQ(tools::zipMemberNames(bundle), QStringList{"Zov_Copy.fdb"});
    // unzip -tq quietly tests every member's CRC; exit status 0 means the archive is sound.
    EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), bundle}), 0);
    QTemporaryDir out;
    tools::extractZipMember(bundle, QStringLiteral("Zov_Copy.fdb"), out.filePath(QStringLiteral("c.fdb")));
    EXPECT_NO_THROW(fb::Attachment::attach(fx.userParams(out.filePath(QStringLiteral("c.fdb")))));
    ASSERT_NE(messages.last(), nullptr);
    // The last message is the success text joined to the bundle path by CRLF.
    EXPECT_EQ(messages.last()->text, QStringLiteral("БД Vavezeruv була успішно архівована в файл:\r\n") + bundle);
}

// Needs a real server. An attachment held by the test makes the hold refuse with UsersAttached, so
// exactly one stop message is shown. The bundle folder is never created because pack never runs.
TEST(Bundler, AnAttachedUserStopsItAndNoBundleIsWritten)
{
    if (!ToolFixture::serverAvailable()) GTEST_SKIP() << "no Firebird server configured";
    ToolFixture fx(ToolFixture::Mode::Server);
    // Kept open for the whole test so the server lists the database as attached.
    fb::Attachment user = fb::Attachment::attach(fx.userParams());
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    tools::ToolDialogs dialogs(QString::fromUtf8(bundler::text::kCaption), false);
    bundler::Bundler b(dialogs);
    SilentView view;
    EXPECT_FALSE(b.run(view));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last()->text, QStringLiteral("До бази даних зараз підключені користувачі! Повторіть спробу пізніше."));
    EXPECT_FALSE(QDir(fx.folder() + QStringLiteral("/bundle")).exists());
}

// Runs the staged program three times: a good unattended run to another file, a run whose server
// name no longer matches this machine, and a run with an unknown argument.
TEST(BundlerProgram, UnattendedRunPrintsStagesAndAnswersWithItsExitStatus)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    const QString output = fx.folder() + QStringLiteral("/elsewhere.zip");
    QProcess p;
    p.start(stagedBundler(), {QStringLiteral("--yes"), QStringLiteral("--output"), output});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QStringLiteral("Архівація бази даних")));
    // In unattended mode the success message with the output path goes to standard error.
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(output));
    EXPECT_EQ(tools::zipMemberNames(output), QStringList{"Zov_Copy.fdb"});

    // The changed ServerName makes readSettings refuse with the server-only message, and the
    // program exits with status 1.
    fx.setConnectionValue(QStringLiteral("ServerName"), QStringLiteral("DB"));
    p.start(stagedBundler(), {QStringLiteral("--yes")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("Архівація можлива лише на сервері")));

    p.start(stagedBundler(), {QStringLiteral("--yes"), QStringLiteral("--bogus")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // An unknown argument exits with 2, set apart from the 0 and 1 of the run itself.
    EXPECT_EQ(p.exitCode(), 2);
}
