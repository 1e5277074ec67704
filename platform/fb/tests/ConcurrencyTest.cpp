/*
 * Checks what happens when two attachments meet. On a fresh embedded database, a no-wait write
 * conflict on one row must throw as a conflict. When a server is available, the count of attached
 * users must follow a second attachment, and a wrong password must give the login code.
 */
#include "FreshDatabase.h"

#include "db/testing/TestDatabase.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

#include <gtest/gtest.h>

namespace {

TEST(Concurrency, NoWaitConflictSurfacesAsItsOwnError)
{
    FreshDatabase db(QStringLiteral("create table L (ID integer not null primary key, V integer);"
                                    "insert into L values (1, 0);"));
    // A second attachment to the same file, so the two transactions below belong to different
    // connections.
    fb::Attachment second = fb::Attachment::attach(db.params);
    fb::Transaction first(db.attachment);
    fb::Transaction other(second);
    fb::execute(first, QStringLiteral("update L set V = 1 where ID = 1"));
    try {
        // Both transactions use the default program() options, which are no-wait, so this update
        // on the row that first holds uncommitted must throw at once rather than block.
        fb::execute(other, QStringLiteral("update L set V = 2 where ID = 1"));
        FAIL() << "the second writer must fail at once";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isConflict()) << e.message().toStdString();
    }
    first.commit();
    // Read-committed: once the first commits, the second may write.
    other.rollback();
    fb::execute(other, QStringLiteral("update L set V = 2 where ID = 1"));
    other.commit();
    fb::Transaction check(db.attachment);
    // A new transaction sees 2, the value of the writer that committed last.
    EXPECT_EQ(fb::selectValue(check, QStringLiteral("select V from L")).toInt(), 2);
}

TEST(Concurrency, AttachedUsersCountASecondAttachmentThroughTheServer)
{
    if (!db::testing::ServerTestDatabase::serverAvailable())
        GTEST_SKIP() << "no Firebird server for this run";
    db::testing::ServerTestDatabase db;
    fb::Attachment a = db.attach();
    // Other attachments may already be on the server, so the counts below are measured against
    // this baseline, which must include a itself.
    const int alone = static_cast<int>(a.attachedUserNames().size());
    EXPECT_GE(alone, 1);
    {
        fb::Attachment b = db.attach();
        // The test expects b to raise the count by one and, once b leaves its scope, the count to
        // fall back to the baseline.
        EXPECT_EQ(a.attachedUserNames().size(), alone + 1);
    }
    EXPECT_EQ(a.attachedUserNames().size(), alone);
}

TEST(Concurrency, WrongPasswordOnTheServerIsALoginError)
{
    if (!db::testing::ServerTestDatabase::serverAvailable())
        GTEST_SKIP() << "no Firebird server for this run";
    db::testing::ServerTestDatabase db;
    fb::ConnectParams p = db.params();
    // Only the password differs from the working parameters, so the refusal comes from the
    // password alone.
    p.password = QStringLiteral("not-the-password");
    try {
        fb::Attachment::attach(p);
        FAIL() << "attach must fail";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.hasCode(fb::code::loginFailed)) << e.message().toStdString();
    }
}

} // namespace
