// The attachment checks and the hold of the work database, on the embedded
// engine and through the test server.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "tools/common/DatabaseChecks.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/testing/ToolFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::AttachmentCheck;
using tools::DatabaseHold;
using tools::testing::ToolFixture;

namespace {

// Each TEST_P runs once per engine mode. Server runs are skipped when no test server is
// configured, so fx and engine are set only in runs that go on.
class ModeTest : public ::testing::TestWithParam<ToolFixture::Mode> {
protected:
    void SetUp() override
    {
        if (GetParam() == ToolFixture::Mode::Server && !ToolFixture::serverAvailable())
            GTEST_SKIP() << "no Firebird server configured";
        fx = std::make_unique<ToolFixture>(GetParam());
        // The engine is built after the fixture because it reads the settings the fixture has just
        // written.
        engine = std::make_unique<tools::DatabaseEngine>(fx->settings());
    }
    std::unique_ptr<ToolFixture> fx;
    std::unique_ptr<tools::DatabaseEngine> engine;
};

// Counts the rows of the system table of relations, which gives a number that changes when a table
// is added or dropped.
int objectCount(const fb::ConnectParams& p)
{
    fb::Attachment a = fb::Attachment::attach(p);
    fb::Transaction tr(a);
    return fb::selectValue(tr, QStringLiteral("select count(*) from RDB$RELATIONS")).toInt();
}

} // namespace

TEST_P(ModeTest, CheckNoAttachmentsSeesASecondAttachmentAndOnlyWhileItLasts)
{
    // The engine's own check is not counted as a user's attachment.
    EXPECT_EQ(engine->checkNoAttachments(fx->databasePath()), AttachmentCheck::NobodyAttached);
    {
        fb::Attachment user = fb::Attachment::attach(fx->userParams());
        EXPECT_EQ(engine->checkNoAttachments(fx->databasePath()), AttachmentCheck::UsersAttached);

        widgets::ScriptedMessageService messages;
        widgets::ScopedMessageService installed{messages};
        tools::ToolDialogs dialogs(QStringLiteral("Оптимізація бази ЗНТ Vavezeruv "), false);
        // The wrapping check fails while the user is attached, and its stop message shows the
        // users' text under the dialogs' caption.
        EXPECT_FALSE(tools::CheckNoAttachments(*engine, fx->databasePath(), dialogs, true));
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->text, QString::fromUtf8(tools::kUsersAttachedMessage));
        EXPECT_EQ(messages.last()->caption, QStringLiteral("Оптимізація бази ЗНТ Vavezeruv "));
    }
    // The user's attachment ended with the scope, so the check passes again.
    EXPECT_EQ(engine->checkNoAttachments(fx->databasePath()), AttachmentCheck::NobodyAttached);
}

TEST_P(ModeTest, AHoldIsRefusedWhileAUserIsAttachedAndLeavesTheFileAsItWas)
{
    fb::Attachment user = fb::Attachment::attach(fx->userParams());
    DatabaseHold::Refusal refusal{};
    auto hold = DatabaseHold::take(*engine, fx->databasePath(), &refusal);
    EXPECT_EQ(hold, nullptr);
    EXPECT_EQ(refusal, DatabaseHold::Refusal::UsersAttached);
    // A refused hold leaves no marker file, so a later start cannot mistake it for a killed run's
    // hold.
    EXPECT_FALSE(QFile::exists(DatabaseHold::markerPath(fx->databasePath())));
    // The user's attachment still works, which shows the refusal did not shut the database down.
    fb::Transaction tr(user);  // the user goes on working
    EXPECT_GT(fb::selectValue(tr, QStringLiteral("select count(*) from RDB$DATABASE")).toInt(), 0);
}

TEST_P(ModeTest, NobodyAttachesDuringAHoldAndTheDatabaseComesBackAfterIt)
{
    const int before = objectCount(fx->userParams());
    DatabaseHold::Refusal refusal{};
    auto hold = DatabaseHold::take(*engine, fx->databasePath(), &refusal);
    ASSERT_NE(hold, nullptr) << int(refusal);
    // Only the server run expects the attach to fail.
    if (GetParam() == ToolFixture::Mode::Server) {
        EXPECT_THROW(fb::Attachment::attach(fx->userParams()), fb::Error);
    }

    QTemporaryDir priv;
    const QString copy = priv.filePath(QStringLiteral("copy.fdb"));
    hold->copyTo(copy);
    // The copy attaches through the engine's local parameters and has as many relations as the
    // original.
    EXPECT_EQ(objectCount(engine->localParams(copy)), before);  // the copy opens, online

    EXPECT_TRUE(hold->release());
    EXPECT_EQ(objectCount(fx->userParams()), before);
    // Release removes the marker file along with bringing the database back.
    EXPECT_FALSE(QFile::exists(DatabaseHold::markerPath(fx->databasePath())));
}

TEST_P(ModeTest, ReplacingPutsTheNewFileInPlaceWhole)
{
    QTemporaryDir priv;
    const QString replacement = priv.filePath(QStringLiteral("new.fdb"));
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        // Adds a table that only the old file has, so its absence afterwards proves the file was
        // replaced.
        a.executeImmediate(QStringLiteral("create table MARK_ONLY_IN_OLD (ID integer)"));
    }
    // The replacement is the template, without the marker table.
    ASSERT_TRUE(QFile::copy(db::testing::templatePath(db::DatabaseKind::Work), replacement));
    {
        // A null refusal pointer is accepted.
        auto hold = DatabaseHold::take(*engine, fx->databasePath(), nullptr);
        ASSERT_NE(hold, nullptr);
        // The default SourceUse leaves the source file in place, as the check after the block
        // shows.
        hold->replaceWith(replacement);
        EXPECT_TRUE(hold->release());
    }
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        fb::Transaction tr(a);
        EXPECT_FALSE(fb::exists(tr, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'MARK_ONLY_IN_OLD'")));
    }
    EXPECT_TRUE(QFile::exists(replacement));

    // Moving a replacement on the same file system leaves no second copy.
    const QString moved = fx->folder() + QStringLiteral("/moved.fdb");
    // The copy lives in the fixture folder, on the same file system as the database.
    ASSERT_TRUE(QFile::copy(replacement, moved));
    {
        auto hold = DatabaseHold::take(*engine, fx->databasePath(), nullptr);
        ASSERT_NE(hold, nullptr);
        hold->replaceWith(moved, DatabaseHold::SourceUse::Move);
        EXPECT_TRUE(hold->release());
    }
    // After a Move, the source file is gone.
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_NO_THROW(fb::Attachment::attach(fx->userParams()));
}

// The name generator gives test names ending in "/Embedded" or "/Server".
INSTANTIATE_TEST_SUITE_P(Engines, ModeTest,
                         ::testing::Values(ToolFixture::Mode::Embedded, ToolFixture::Mode::Server),
                         [](const auto& info) {
                             return info.param == ToolFixture::Mode::Server ? "Server" : "Embedded";
                         });

TEST(DatabaseHoldRecovery, AHoldLeftByAKilledRunIsUndoneByTheNextStart)
{
    if (!ToolFixture::serverAvailable()) GTEST_SKIP() << "no Firebird server configured";
    ToolFixture fx(ToolFixture::Mode::Server);
    tools::DatabaseEngine engine(fx.settings());
    // What a kill between shutdown and release leaves: a shut-down database
    // and the marker of a process that no longer exists.
    engine.serverServices().shutdownFull(fx.databasePath());
    {
        QFile marker(DatabaseHold::markerPath(fx.databasePath()));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // The marker holds a process id as decimal text.
        marker.write("999999999");
    }
    // The attach fails, which proves the database is shut down.
    EXPECT_THROW(fb::Attachment::attach(fx.userParams()), fb::Error);
    // take accepts the dead process's marker and goes ahead, and its release brings the database
    // back online.
    auto hold = DatabaseHold::take(engine, fx.databasePath(), nullptr);
    ASSERT_NE(hold, nullptr);
    hold->release();
    EXPECT_NO_THROW(fb::Attachment::attach(fx.userParams()));
}

TEST(DatabaseHoldRecovery, TheMarkerOfALiveProcessMeansAnotherToolHoldsTheDatabase)
{
    // Embedded mode, so this test needs no server.
    ToolFixture fx(ToolFixture::Mode::Embedded);
    tools::DatabaseEngine engine(fx.settings());
    QFile marker(DatabaseHold::markerPath(fx.databasePath()));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // Writes this process's own id, a process that is surely alive.
    marker.write(QByteArray::number(QCoreApplication::applicationPid()));
    marker.close();
    DatabaseHold::Refusal refusal{};
    EXPECT_EQ(DatabaseHold::take(engine, fx.databasePath(), &refusal), nullptr);
    // A live holder is reported as UsersAttached, like an attached user.
    EXPECT_EQ(refusal, DatabaseHold::Refusal::UsersAttached);
}

TEST(DatabaseChecks, RowCountDifferencesNameEveryTableThatDiffers)
{
    const tools::RowCounts before{{QStringLiteral("A"), 3}, {QStringLiteral("B"), 5}, {QStringLiteral("C"), 1}};
    const tools::RowCounts same = before;
    EXPECT_TRUE(tools::rowCountDifferences(before, same).isEmpty());
    const tools::RowCounts after{{QStringLiteral("A"), 3}, {QStringLiteral("B"), 4}, {QStringLiteral("D"), 0}};
    // Differences come in table-name order: a changed count, a table present only before with "—"
    // after, and a table present only after with "—" before. A, whose count is unchanged, is
    // absent.
    EXPECT_EQ(tools::rowCountDifferences(before, after),
              (QStringList{QStringLiteral("B: 5 → 4"), QStringLiteral("C: 1 → —"), QStringLiteral("D: — → 0")}));
}

TEST(DatabaseChecks, ACleanDatabaseValidatesAndCountsItsRows)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    tools::DatabaseEngine engine(fx.settings());
    auto services = engine.localServices();
    QStringList report;
    // The report has lines even for a clean database.
    EXPECT_TRUE(tools::validateDatabase(services, fx.databasePath(), &report));
    EXPECT_FALSE(report.isEmpty());
    fb::Attachment a = fb::Attachment::attach(fx.userParams());
    const tools::RowCounts counts = tools::countTableRows(a);
    EXPECT_TRUE(counts.contains(QStringLiteral("OBJ")));
    // System tables are left out of the counts.
    EXPECT_FALSE(counts.contains(QStringLiteral("RDB$RELATIONS")));
}

TEST(DatabaseChecks, AValidationReportWithErrorsFails)
{
    // A line that reports errors found makes the report fail.
    EXPECT_FALSE(fb::ServiceManager::reportHasErrors({QStringLiteral("Relation 128 (OBJ) is ok")}));
    EXPECT_TRUE(fb::ServiceManager::reportHasErrors(
        {QStringLiteral("Relation 128 (OBJ) is ok"), QStringLiteral("Relation 129 (LETTER) : 2 ERRORS found")}));
}

TEST(ConnectDatabase, OpensWithATransactionOrSaysItCannot)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    tools::DatabaseEngine engine(fx.settings());
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    tools::ToolDialogs dialogs(QStringLiteral("Оновлення бази даних ЗНТ"), false);

    // On success, an attachment with an active transaction comes back and no message is shown.
    auto opened = tools::ConnectDatabase(engine.localParams(fx.databasePath()), dialogs);
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(opened->transaction->isActive());
    EXPECT_TRUE(messages.shown().isEmpty());

    // The variant by database information: the tool's own attachment alone passes.
    const QString users = QStringLiteral("До бази даних зараз підключені користувачі!");
    // The check by database information passes when the tool's own attachment is the only one.
    EXPECT_TRUE(tools::CheckNoAttachments(*opened->attachment, dialogs, users));
    {
        fb::Attachment second = fb::Attachment::attach(fx.userParams());
        // A second attachment makes it fail and show the given users' text.
        EXPECT_FALSE(tools::CheckNoAttachments(*opened->attachment, dialogs, users));
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->text, users);
    }
    // Resetting the result ends the tool's attachment before the missing-file cases.
    opened.reset();

    const QString missing = fx.folder() + QStringLiteral("/missing.fdb");
    EXPECT_FALSE(tools::ConnectDatabase(engine.localParams(missing), dialogs).has_value());
    // A missing database file shows the connection error message.
    EXPECT_EQ(messages.last()->text, QStringLiteral("Помилка підключення до сервера БД."));
    const auto shownBefore = messages.shown().size();
    // With true as the third argument the failure is silent, and no message is added.
    EXPECT_FALSE(tools::ConnectDatabase(engine.localParams(missing), dialogs, true).has_value());
    EXPECT_EQ(messages.shown().size(), shownBefore);
}
