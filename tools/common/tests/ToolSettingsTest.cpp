/*
 * Tests the shared tool helpers: the rule that decides from a server name whether the tool runs on
 * the database server, how ToolSettings fills its values from the connection keys, the tool keys
 * and the environment, how RunLog writes and where it goes, and how a private run folder is made
 * while leftovers of ended runs are cleared.
 */
#include "tools/common/PrivateFolder.h"
#include "tools/common/RunLog.h"
#include "tools/common/ToolSettings.h"
#include "tools/common/testing/ToolFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;

TEST(ServerOnlyRule, OneCharacterIsThisMachineTwoAreAnother)
{
    // A name of one character, such as "X" or ".", counts as this machine; two or more characters,
    // "localhost" included, count as another machine.
    const struct { const char* name; bool here; } cases[] = {
        {"", true}, {"X", true}, {".", true}, {"DB", false}, {"server01", false}, {"localhost", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools::runsOnDatabaseServer(QString::fromUtf8(c.name)), c.here) << c.name;
}

TEST(ToolSettings, ReadsTheConnectionKeyAndDefaultsTheToolValues)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    // Blank tool values fall back to defaults: the automatic engine, localhost as the server host
    // and the default bundle file.
    fx.setToolValue(QStringLiteral("BundleFile"), QString());
    fx.setToolValue(QStringLiteral("Engine"), QString());
    fx.setConnectionValue(QStringLiteral("ServerName"), QStringLiteral("S"));
    const tools::ToolSettings s = fx.settings();
    EXPECT_EQ(s.connection.PathToBase, fx.databasePath());
    EXPECT_EQ(s.connection.ServerName, QStringLiteral("S"));
    EXPECT_EQ(s.engine, tools::EngineMode::Automatic);
    EXPECT_EQ(s.serverHost, QStringLiteral("localhost"));
    EXPECT_EQ(s.bundleFile, tools::ToolSettings::defaultBundleFile());
    EXPECT_TRUE(s.bundleFile.endsWith(QStringLiteral("/DB_VALUE.ZIP")));
}

TEST(ToolSettings, EnvironmentCredentialsWinOverStoredOnes)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    fx.setConnectionValue(QStringLiteral("UserName"), QStringLiteral("STORED"));
    // Kept so the variable can be put back for later tests.
    const QByteArray previous = qgetenv("ISC_USER");
    qputenv("ISC_USER", "FROMENV");
    // While ISC_USER is set, it wins over the stored user name; once it is unset, the stored one
    // is read again.
    EXPECT_EQ(fx.settings().user(), QStringLiteral("FROMENV"));
    qunsetenv("ISC_USER");
    EXPECT_EQ(fx.settings().user(), QStringLiteral("STORED"));
    if (!previous.isEmpty()) qputenv("ISC_USER", previous);
}

TEST(RunLog, WritesOneTextLinePerEntryAndOverwrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ERROR_OPT.LOG"));
    tools::RunLog log;
    log.append(QStringLiteral("стара"));
    log.append(QStringLiteral("рядок"));
    log.append(QStringLiteral("ще"));
    ASSERT_TRUE(log.write(path));
    log.clear();
    log.append(QStringLiteral("[ Етап ]"));
    // An entry's own trailing CRLF is not doubled: the file ends with exactly one.
    log.append(QStringLiteral("Виконано\r\n"));
    ASSERT_TRUE(log.write(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The second write replaces the file, so the three earlier lines are gone.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("[ Етап ]\r\nВиконано\r\n"));
}

TEST(RunLog, GoesToTheToolFolderWhenWritableElseToTheUserDataFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(tools::runLogPath(dir.path(), QStringLiteral("ERROR_OPT.LOG")), dir.filePath(QStringLiteral("ERROR_OPT.LOG")));
    // A folder that cannot be written sends the log to a per-user data folder, still under Utils
    // and with the same file name.
    const QString elsewhere = tools::runLogPath(QStringLiteral("/nonexistent/Utils"), QStringLiteral("ERROR_OPT.LOG"));
    EXPECT_TRUE(elsewhere.endsWith(QStringLiteral("/tarvex/Utils/ERROR_OPT.LOG"))) << elsewhere.toStdString();
}

TEST(PrivateFolder, IsOpenToItsOwnerOnlyAndTheLeftoverOfAnEndedRunGoes)
{
    QTemporaryDir base;
    // A folder of a process that has ended (pid numbers this high are not handed out).
    const QString leftover = base.filePath(QStringLiteral("compactor-999999999-abcdef"));
    QDir().mkpath(leftover + QStringLiteral("/inner"));
    // One of a live process: this one.
    const QString live = base.filePath(QStringLiteral("compactor-%1-ghijkl").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(live);

    auto mine = tools::makePrivateFolder(QStringLiteral("compactor"), base.path());
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(QDir(leftover).exists());
    EXPECT_TRUE(QDir(live).exists());
    // The new folder gives group and others no read access, and others no search access.
    EXPECT_EQ(QFile::permissions(mine->path()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions{});
}
