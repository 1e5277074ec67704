// Whether another workstation is still at work, asked of the server: each
// program keeps its rows of WORK_SESSION_HOLDS locked, and the server frees
// them the moment its attachment ends. Two ordinary logins through the test
// server, one of them in a process of its own (session_holder) that the
// test kills outright. Every program here keeps the workstations' two-minute
// timeout, so what passes at once passes by the rows, not by the timer.
// Skipped without a server.

#include "db/connection/DataZnt.h"
#include "db/testing/ServerDatabaseTest.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kObject = 100;
constexpr int kWorkstationTimeout = 120;

class SessionLivenessTest : public db::testing::ServerDatabaseTest {
protected:
    void SetUp() override
    {
        ServerDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec(QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER) "
                            "values (100, 1, 1, 1, 1, '1')"));
        first = std::make_unique<db::testing::ServerLogin>(*database, QStringLiteral("TXLVA"));
        second = std::make_unique<db::testing::ServerLogin>(*database, QStringLiteral("TXLVB"));
    }
    void TearDown() override
    {
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished(10000);
        }
        programs.clear();
        first.reset();
        second.reset();
        ServerDatabaseTest::TearDown();
    }

    int sessionRows(qint64 session)
    {
        return stored(QStringLiteral("select (select count(*) from WORK_SESSIONS where SESSION_ID = :S) + "
                                     "(select count(*) from WORK_SESSION_HOLDS where SESSION_ID = :S) from RDB$DATABASE"),
                      {{QStringLiteral("S"), session}})
            .toInt();
    }

    // A program of this process signed in with the login.
    db::Tdata_znt_form& program(const db::testing::ServerLogin& login, int executor)
    {
        auto znt = std::make_unique<db::Tdata_znt_form>();
        znt->settings().ServerName = database->server().host;
        znt->settings().PathToBase = database->path();
        znt->settings().UserName = login.user();
        znt->settings().Password = login.password();
        znt->settings().SessionTimeoutSeconds = kWorkstationTimeout;
        EXPECT_TRUE(znt->Connect()) << messages.failures().join(QLatin1Char('\n')).toStdString();
        znt->CurrentExecutorCode = executor;
        programs.push_back(std::move(znt));
        return *programs.back();
    }

    // A workstation in a process of its own holding the object; answers its session.
    qint64 startHolder(const db::testing::ServerLogin& login)
    {
        holder.setProgram(QStringLiteral(TX_SESSION_HOLDER));
        holder.setArguments({database->server().host + QLatin1Char(':') + database->path(), login.user(),
                             login.password(), QString::number(kObject), QStringLiteral("1")});
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start();
        if (!holder.waitForStarted(10000)) return 0;
        while (!holder.canReadLine())
            if (!holder.waitForReadyRead(30000)) return 0;
        const QString line = QString::fromLatin1(holder.readLine()).trimmed();
        return line.startsWith(QLatin1String("ready ")) ? line.mid(6).toLongLong() : 0;
    }

    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    std::unique_ptr<db::testing::ServerLogin> first, second;
    std::vector<std::unique_ptr<db::Tdata_znt_form>> programs;
    QProcess holder;
};

TEST_F(SessionLivenessTest, AKilledHoldersLockPassesAtOnceAndItsSessionIsNoLongerCounted)
{
    const qint64 killed = startHolder(*first);
    ASSERT_NE(killed, 0) << "the holder process did not take the object";
    db::Tdata_znt_form& b = program(*second, 2);

    // While the holder runs, its rows are held: alive, and the lock holds.
    EXPECT_EQ(b.sessions().probe(killed), db::Liveness::Alive);
    EXPECT_EQ(b.OtherAttachmentsCount(), 1);
    const db::LockState held = b.objectLock().read(kObject);
    EXPECT_TRUE(held.heldByOther(b.sessions().id()));
    EXPECT_FALSE(held.holderJustGone);
    EXPECT_FALSE(b.objectLock().take(kObject, 2));

    holder.kill(); // SIGKILL: no clean exit, the session row and the lock stay written
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(stored(QStringLiteral("select LOCK_SESSION from OBJ where ID_OBJ = 100")).toLongLong(), killed);

    // The server drops the dead attachment as soon as it sees the socket
    // closed; from then on the first workstation that asks gets the object,
    // long before the two-minute timeout.
    QElapsedTimer waited;
    waited.start();
    db::LockState after;
    do {
        after = b.objectLock().read(kObject);
        if (!after.heldByOther(b.sessions().id())) break;
        QThread::msleep(50);
    } while (waited.elapsed() < 20000);
    EXPECT_TRUE(after.holderJustGone) << "the read that found the holder gone says so";
    EXPECT_FALSE(after.sessionAlive);
    EXPECT_EQ(after.session, killed) << "the lock is still written, but free";
    EXPECT_EQ(sessionRows(killed), 0) << "the gone session's rows are cleared away";
    EXPECT_EQ(b.OtherAttachmentsCount(), 0);
    EXPECT_TRUE(b.objectLock().take(kObject, 2));
    EXPECT_EQ(stored(QStringLiteral("select LOCK_SESSION from OBJ where ID_OBJ = 100")).toLongLong(), b.sessions().id());
}

TEST_F(SessionLivenessTest, ALiveHolderStaysAliveThroughItsRenewals)
{
    db::Tdata_znt_form& a = program(*first, 1);
    db::Tdata_znt_form& b = program(*second, 2);
    ASSERT_EQ(a.sessions().holdsHeld(), 2);
    ASSERT_TRUE(a.objectLock().take(kObject, 1));
    // Each renewal lets go of one row and takes it again; the other row
    // speaks for the session meanwhile, and so after every step.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(a.touchSession());
        EXPECT_EQ(a.sessions().holdsHeld(), 2);
        EXPECT_EQ(b.sessions().probe(a.sessions().id()), db::Liveness::Alive);
        EXPECT_FALSE(b.objectLock().take(kObject, 2));
    }
    EXPECT_EQ(sessionRows(a.sessions().id()), 3);

    // A clean close deletes the rows; nothing is left to test.
    const qint64 closed = a.sessions().id();
    a.Disconnect();
    EXPECT_EQ(sessionRows(closed), 0);
    EXPECT_EQ(b.sessions().probe(closed), db::Liveness::Untested);
    EXPECT_TRUE(b.objectLock().take(kObject, 2));
}

// A session row without rows to test (a program of an earlier build) is
// judged by LAST_SEEN alone: alive while fresh, gone once it ages.
TEST_F(SessionLivenessTest, ASessionWithoutRowsToTestKeepsTheTimeout)
{
    constexpr qint64 kOlderProgram = 987654321;
    exec(QStringLiteral("insert into WORK_SESSIONS (SESSION_ID, EXECUTER_CODE, WORKSTATION, STARTED_AT, LAST_SEEN) "
                        "values (987654321, 1, 'WS-OLD', current_timestamp, current_timestamp)"));
    exec(QStringLiteral("update OBJ set USAGE_FLAG = 1, EXECUTER_CODE = 1, LOCK_SESSION = 987654321, "
                        "LOCK_TAKEN = current_timestamp where ID_OBJ = 100"));
    db::Tdata_znt_form& b = program(*second, 2);
    EXPECT_EQ(b.sessions().probe(kOlderProgram), db::Liveness::Untested);
    EXPECT_EQ(b.OtherAttachmentsCount(), 1);
    EXPECT_FALSE(b.objectLock().take(kObject, 2));
    EXPECT_EQ(sessionRows(kOlderProgram), 1) << "an untested session is left alone";

    exec(QStringLiteral("update WORK_SESSIONS set LAST_SEEN = dateadd(-121 second to current_timestamp) "
                        "where SESSION_ID = 987654321"));
    EXPECT_EQ(b.OtherAttachmentsCount(), 0);
    EXPECT_TRUE(b.objectLock().take(kObject, 2));
}

// A program the server still keeps but which stopped refreshing its row (it
// hangs, or its workstation was cut off without the server noticing) holds
// its rows; the timeout still frees its lock.
TEST_F(SessionLivenessTest, AHeldSessionThatStoppedRefreshingIsGoneAfterTheTimeout)
{
    db::Tdata_znt_form& a = program(*first, 1);
    db::Tdata_znt_form& b = program(*second, 2);
    ASSERT_TRUE(a.objectLock().take(kObject, 1));
    exec(QStringLiteral("update WORK_SESSIONS set LAST_SEEN = dateadd(-121 second to current_timestamp) "
                        "where SESSION_ID = %1").arg(a.sessions().id()));
    EXPECT_EQ(b.sessions().probe(a.sessions().id()), db::Liveness::Alive) << "its rows are still held";
    EXPECT_EQ(b.OtherAttachmentsCount(), 0);
    EXPECT_TRUE(b.objectLock().take(kObject, 2));
}

} // namespace
