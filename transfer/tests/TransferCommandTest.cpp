// The transfer command: its arguments, its exit status and what it prints,
// with the work database on the test server and the file opened in process.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "transfer/testing/SampleObject.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The result of one run; exitCode stays -1 when the command timed out or did not end normally,
// e.g. after a signal.
struct CommandRun {
    int exitCode = -1;
    QString out, err;
};

// Credentials reach the child through the ISC_USER and ISC_PASSWORD environment variables that the
// Firebird client reads, not through arguments; the password defaults to empty.
CommandRun runTransfer(const QStringList& args, const QString& user = QStringLiteral("SYSDBA"), const QString& password = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    p.setProcessEnvironment(env);
    // The executable is taken from the folder named by TX_STAGE_DIR.
    p.start(QDir(qEnvironmentVariable("TX_STAGE_DIR")).filePath(QStringLiteral("transfer")), args);
    // After 60 seconds a default CommandRun is returned: status -1 and no output, which fails
    // every status check below.
    if (!p.waitForFinished(60000))
        return {};
    // A crash reads as -1 rather than as whatever exitCode() holds, so it can never pass for a
    // real status.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Argument lists that must be rejected; every case names x.fdb as its database.
struct BadArguments {
    const char* name;
    QStringList args;
};

void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class TransferBadArguments : public ::testing::TestWithParam<BadArguments> {};

// Each rejected list must end with status 2, exactly one newline on standard error, and nothing on
// standard output.
TEST_P(TransferBadArguments, EndWithStatusTwoAndOneLine)
{
    const CommandRun run = runTransfer(GetParam().args);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// The cases cover the layout of the arguments (no action, unknown action, missing, surplus,
// repeated or valueless options) and the numbers given (letters after digits, sixteen digits, a
// negative new identifier).
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferBadArguments,
    ::testing::Values(
        BadArguments{"nothing", {}},
        BadArguments{"unknown_action", {"copy", "--database", "x.fdb"}},
        BadArguments{"export_without_output", {"export", "--database", "x.fdb", "--object", "1"}},
        BadArguments{"import_with_object", {"import", "--database", "x.fdb", "--input", "a.gdb", "--object", "1"}},
        BadArguments{"identifier_not_a_number", {"export", "--database", "x.fdb", "--object", "12a", "--output", "a.gdb"}},
        BadArguments{"identifier_too_long", {"export", "--database", "x.fdb", "--object", "1234567890123456", "--output", "a.gdb"}},
        BadArguments{"negative_new_identifier", {"import", "--database", "x.fdb", "--input", "a.gdb", "--new-id", "-5"}},
        BadArguments{"option_twice", {"import", "--database", "x.fdb", "--input", "a.gdb", "--input", "b.gdb"}},
        BadArguments{"option_without_value", {"import", "--database", "x.fdb", "--input"}}),
    [](const auto& info) { return std::string(info.param.name); });

class TransferCommand : public ::testing::Test {
protected:
    // Each test gets a fresh source database with sample object 4242 committed, and its own
    // temporary folder.
    void SetUp() override
    {
        fb::Attachment db = source.attach();
        fb::Transaction tr(db);
        tr.start();
        transfer::testing::writeSampleObject(tr, 4242);
        tr.commit();
    }
    QString file(const QString& name) const { return QDir(files.path()).filePath(name); }

    db::testing::TestDatabase source;
    QTemporaryDir files;
};

TEST_F(TransferCommand, CarriesAnObjectIntoADatabaseOnTheServer)
{
    // The import in this test goes into a database on a Firebird server and uses that server's
    // credentials, so without a configured server it is skipped.
    if (!db::testing::ServerTestDatabase::serverAvailable())
        GTEST_SKIP() << "no Firebird server configured";
    db::testing::ServerTestDatabase target(db::DatabaseKind::Empty);
    const auto& server = target.server();
    const QString work = target.params().database;
    const QString gdb = file(QStringLiteral("object_val.gdb"));

    // The export runs as SYSDBA with an empty password against the local source file.
    CommandRun run = runTransfer({"export", "--database", source.path(), "--object", "4242", "--output", gdb});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    run = runTransfer({"import", "--database", work, "--input", gdb}, server.user, server.password);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("4242\n"));

    // The same file again: 4242 is now taken, so the import ends with status 5 and the message
    // below. The command asks no question, so the clash ends the run.
    run = runTransfer({"import", "--database", work, "--input", gdb}, server.user, server.password);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Об'єкт з таким ідентифікатором існує в базі."))) << run.err.toStdString();

    // --new-id carries the same object in under 900, and the command prints the identifier it
    // used.
    run = runTransfer({"import", "--database", work, "--input", gdb, "--new-id", "900"}, server.user, server.password);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("900\n"));

    run = runTransfer({"import", "--database", work, "--input", gdb, "--new-id", "900"}, server.user, server.password);
    // 900 is now taken as well, so this import is refused with status 5 too.
    EXPECT_EQ(run.exitCode, 5) << "the identifier given is taken as well";

    fb::Attachment db = target.attach();
    fb::Transaction tr(db);
    tr.start();
    // Exactly two objects, 4242 and 900, so neither refused import added one; the six element rows
    // under 900 show that the object's rows moved to the new identifier.
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OBJ")).toInt(), 2);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 900")).toInt(), 6);
}

TEST_F(TransferCommand, FailuresPrintTheResultsMessageAndEndWithStatusOne)
{
    const QString gdb = file(QStringLiteral("object_val.gdb"));
    // Object 999 is not in the source; the failed export must not leave an output file behind.
    CommandRun run = runTransfer({"export", "--database", source.path(), "--object", "999", "--output", gdb});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Помилка при перенесенні об'єкту."))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(gdb));

    run = runTransfer({"import", "--database", source.path(), "--input", file(QStringLiteral("absent.gdb"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Помилка підключення до збереженого файлу."))) << run.err.toStdString();

    // gdb was never created, yet the message names the database, so the missing work database is
    // reported before the missing input file.
    run = runTransfer({"import", "--database", file(QStringLiteral("no_such.fdb")), "--input", gdb});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Помилка відкриття БД"))) << run.err.toStdString();
}

TEST_F(TransferCommand, NameDifferencesAreWarningsOnStandardError)
{
    const QString gdb = file(QStringLiteral("object_val.gdb"));
    ASSERT_EQ(runTransfer({"export", "--database", source.path(), "--object", "4242", "--output", gdb}).exitCode, 0);
    {
        fb::Attachment db = source.attach();
        fb::Transaction tr(db);
        tr.start();
        // Renaming district 72 after the export makes the name in the file differ from the one in
        // the database. The import goes back into the source under 5, since 4242 is already there.
        fb::execute(tr, QStringLiteral("update DISTRICTS set NAME = 'Перейменований' where CODE = 72"));
        tr.commit();
    }
    const CommandRun run = runTransfer({"import", "--database", source.path(), "--input", gdb, "--new-id", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("5\n"));
    // The difference is a warning prefixed "увага: " on standard error; the status stays 0 and
    // standard output holds only the identifier.
    EXPECT_EQ(run.err, QStringLiteral("увага: Назва району об'єкту відрізняється від базового. Район змінено на базовий.\n"));
}

} // namespace
