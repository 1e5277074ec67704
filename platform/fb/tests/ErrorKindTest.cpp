// The server's refusals arrive with their kind: key violations, conflicts and
// a lost connection are told apart by the server's codes, and thrown as the
// subclass of their kind.

#include "FreshDatabase.h"

#include "db/testing/TestDatabase.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One statement the server must refuse: a label for SCOPED_TRACE, the SQL, and the kind
// errors::kindOf must report.
struct ServerRefusal {
    const char* what;
    const char* sql;
    errors::Kind kind;
};

// What a failed step threw: its kind, and the class it was thrown as.
struct Caught {
    // Stays false when run returns normally; every other field then keeps its default.
    bool threw = false;
    errors::Kind kind = errors::Kind::Other;
    QString message;
    std::vector<std::intptr_t> codes;
    std::vector<QString> arguments;
    // Filled by dynamic_cast on the thrown object, so they record the class thrown, separately
    // from the kind kindOf derives from the codes.
    bool asKeyViolation = false, asForeignKey = false, asConflict = false, asConnectionLost = false;
};

// Catches only fb::Error; any other exception leaves the test as it is.
template <typename Run>
Caught refusalOf(Run&& run)
{
    Caught caught;
    try {
        run();
    } catch (const fb::Error& e) {
        caught.threw = true;
        caught.kind = errors::kindOf(e);
        caught.message = e.message();
        caught.codes = e.codes();
        caught.arguments = e.arguments();
        const auto* key = dynamic_cast<const fb::KeyViolationError*>(&e);
        caught.asKeyViolation = key != nullptr;
        // Short-circuits when the error is not a KeyViolationError, so asForeignKey implies
        // asKeyViolation.
        caught.asForeignKey = key && key->isForeignKey();
        caught.asConflict = dynamic_cast<const fb::ConflictError*>(&e) != nullptr;
        caught.asConnectionLost = dynamic_cast<const fb::ConnectionLostError*>(&e) != nullptr;
    }
    return caught;
}

TEST(ErrorKind, WorkSchemaRefusalsCarryTheirKind)
{
    db::testing::TestDatabase db;
    fb::Attachment attachment = db.attach();
    fb::Transaction tr(attachment);
    // Object 7 now exists, so the first case repeats its identifier, and the second case uses 8,
    // which has no row.
    fb::execute(tr, QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, CITY_CODE, STREET_CODE, NUMBER) "
                                   "values (7, 1, 1, 1, '1')"));
    // All cases run in tr one after another; the test relies on each refused statement leaving tr
    // usable for the next.
    const ServerRefusal cases[] = {
        {"second object with the same identifier",
         "insert into OBJ (ID_OBJ, REGION_CODE, CITY_CODE, STREET_CODE, NUMBER) values (7, 1, 1, 1, '2')",
         errors::Kind::UniqueKey},
        {"letter of a missing object", "insert into OBJECTS_TECH_NOT (ID_OBJ, OBJ_SUB_CODE) values (8, 'А')",
         errors::Kind::ForeignKey},
        {"required column left empty", "insert into OBJ (ID_OBJ) values (9)", errors::Kind::Other},
        {"no such table", "select * from NO_SUCH_TABLE", errors::Kind::Other},
    };
    for (const ServerRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        const Caught caught = refusalOf([&] { fb::execute(tr, QString::fromUtf8(c.sql)); });
        ASSERT_TRUE(caught.threw);
        EXPECT_EQ(caught.kind, c.kind) << caught.message.toStdString();
        // Only a unique or foreign key refusal may be thrown as a KeyViolationError; an empty
        // required column and a missing table must not be.
        EXPECT_EQ(caught.asKeyViolation, c.kind == errors::Kind::UniqueKey || c.kind == errors::Kind::ForeignKey);
        EXPECT_EQ(caught.asForeignKey, c.kind == errors::Kind::ForeignKey);
        EXPECT_FALSE(caught.asConflict || caught.asConnectionLost);
        if (c.kind == errors::Kind::ForeignKey) {
            // The constraint and the table it checked, for a message in words.
            const std::vector<QString> named{QStringLiteral("FK_OBJECTS_TECH_NOT_OBJ"), QStringLiteral("OBJECTS_TECH_NOT")};
            // The first two arguments are expected to be the constraint name and then the table,
            // in that order.
            ASSERT_GE(caught.arguments.size(), 2u);
            EXPECT_EQ(std::vector<QString>(caught.arguments.begin(), caught.arguments.begin() + 2), named);
            EXPECT_NE(std::find(caught.codes.begin(), caught.codes.end(), fb::code::foreignKeyTargetMissing), caught.codes.end());
        }
    }
}

TEST(ErrorKind, UniqueIndexAndNoWaitConflict)
{
    FreshDatabase db(QStringLiteral("create table L (ID integer not null primary key, CODE varchar(8));"
                                    "create unique index UX_L_CODE on L (CODE);"
                                    "insert into L values (1, 'a');"));
    fb::Transaction first(db.attachment);
    // ID 2 is new, so only the unique index on CODE can refuse the row; the test expects UniqueKey
    // from an index as well as from a primary key.
    const Caught duplicate = refusalOf([&] { fb::execute(first, QStringLiteral("insert into L values (2, 'a')")); });
    ASSERT_TRUE(duplicate.threw);
    EXPECT_EQ(duplicate.kind, errors::Kind::UniqueKey) << duplicate.message.toStdString();
    EXPECT_TRUE(duplicate.asKeyViolation);

    fb::Attachment second = fb::Attachment::attach(db.params);
    fb::Transaction other(second);
    // first now holds row 1 changed and uncommitted, so other, with default no-wait options,
    // conflicts on it.
    fb::execute(first, QStringLiteral("update L set CODE = 'b' where ID = 1"));
    // An update and a delete of the held row must both come back as Conflict.
    for (const char* sql : {"update L set CODE = 'c' where ID = 1", "delete from L where ID = 1"}) {
        SCOPED_TRACE(sql);
        const Caught conflict = refusalOf([&] { fb::execute(other, QString::fromUtf8(sql)); });
        ASSERT_TRUE(conflict.threw);
        EXPECT_EQ(conflict.kind, errors::Kind::Conflict) << conflict.message.toStdString();
        EXPECT_TRUE(conflict.asConflict);
    }
}

TEST(ErrorKind, AnAttachmentShutDownIsAConnectionLostButARefusedAttachIsNot)
{
    if (!db::testing::ServerTestDatabase::serverAvailable())
        GTEST_SKIP() << "no Firebird server for this run";
    db::testing::ServerTestDatabase db;
    fb::Attachment victim = db.attach();
    fb::Attachment admin = db.attach();
    {
        fb::Transaction tr(victim);
        // current_connection gives victim's own attachment id, which admin uses below.
        const QVariant id = fb::selectValue(tr, QStringLiteral("select current_connection from RDB$DATABASE"));
        // Committed so that victim holds no active transaction when it is ended.
        tr.commit();
        fb::Transaction kill(admin);
        // Deleting victim's row from MON$ATTACHMENTS asks the server to end that attachment.
        fb::execute(kill, QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ?"), fb::Params(QVariantList{id}));
        kill.commit();
    }
    // Whether the refusal comes at transaction start or at the select, refusalOf catches it.
    const Caught lost = refusalOf([&] {
        fb::Transaction tr(victim);
        fb::selectValue(tr, QStringLiteral("select count(*) from RDB$DATABASE"));
    });
    ASSERT_TRUE(lost.threw);
    EXPECT_EQ(lost.kind, errors::Kind::ConnectionLost) << lost.message.toStdString();
    EXPECT_TRUE(lost.asConnectionLost);

    // Nothing listens on port 1: the server was never reached.
    fb::ConnectParams nowhere = db.params();
    // Points the attach at port 1 of the local host, keeping the database path.
    nowhere.database = QStringLiteral("127.0.0.1/1:") + db.path();
    const Caught refused = refusalOf([&] { fb::Attachment::attach(nowhere); });
    ASSERT_TRUE(refused.threw);
    EXPECT_NE(std::find(refused.codes.begin(), refused.codes.end(), fb::code::networkError), refused.codes.end())
        << refused.message.toStdString();
    // The network error code is present, yet the kind stays Other and the error is not thrown as a
    // lost connection: only an attachment that was once open counts as lost.
    EXPECT_EQ(refused.kind, errors::Kind::Other);
    EXPECT_FALSE(refused.asConnectionLost);
}

// A database a maintenance tool has shut refuses an attach with the
// server's shutdown code: a kind of its own, thrown as a lost connection.
TEST(ErrorKind, AnAttachToADatabaseShutDownSaysSo)
{
    if (!db::testing::ServerTestDatabase::serverAvailable())
        GTEST_SKIP() << "no Firebird server for this run";
    db::testing::ServerTestDatabase db;
    // The attach below uses this login, not the server account that the service manager works
    // with.
    db::testing::ServerLogin login(db, QStringLiteral("TXSHUT"));
    fb::ServiceManager services({db.server().host, db.server().user, db.server().password});
    services.shutdownFull(db.path());
    fb::ConnectParams ordinary = db.params();
    ordinary.user = login.user();
    ordinary.password = login.password();
    const Caught shut = refusalOf([&] { fb::Attachment::attach(ordinary); });
    // Brought back online before any ASSERT, since a failing ASSERT returns from the test and
    // would otherwise leave the database shut.
    services.bringOnline(db.path());
    ASSERT_TRUE(shut.threw);
    EXPECT_EQ(shut.kind, errors::Kind::DatabaseShutdown) << shut.message.toStdString();
    // The kind is DatabaseShutdown, while the class thrown is still ConnectionLostError.
    EXPECT_TRUE(shut.asConnectionLost);
    EXPECT_NO_THROW(fb::Attachment::attach(ordinary)) << "back online";
}

} // namespace
