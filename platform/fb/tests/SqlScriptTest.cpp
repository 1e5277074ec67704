/*
 * Checks the script splitter and runner. Semicolons inside quotes and comments do not end a step,
 * set term changes the terminator, and commit becomes a step of its own kind. A failing statement
 * is reported with the script name and its line.
 */
#include "FreshDatabase.h"

#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlScript, SplitsOnTheCurrentTerminatorOnly)
{
    const QString script = QStringLiteral(
        "-- heading; with a semicolon\n"
        "create table A (S varchar(10));\n"
        "insert into A values ('a;b');\n"
        "/* block; comment */ insert into A values ('it''s');\n"
        "set term ^ ;\n"
        "create procedure P as begin insert into A values ('x'); end^\n"
        "set term ; ^\n"
        "commit;\n"
        "set sql dialect 3;\n");
    const auto steps = fb::splitScript(script);
    // The steps are the create table, two inserts, the procedure and the commit; the set term
    // lines and set sql dialect yield no step.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].sql, QStringLiteral("create table A (S varchar(10))"));
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].sql, QStringLiteral("insert into A values ('a;b')"));
    EXPECT_TRUE(steps[3].sql.startsWith(QLatin1String("create procedure P")));
    // The semicolon inside the procedure body stays, since ^ was the terminator at that point.
    EXPECT_TRUE(steps[3].sql.contains(QLatin1String("values ('x');")));
    EXPECT_EQ(steps[4].kind, fb::ScriptStep::Kind::Commit);
}

TEST(SqlScript, RunsDdlAndDataAndNamesTheFailingLine)
{
    FreshDatabase db;
    fb::runScript(db.attachment, QStringLiteral("create table A (N integer);\ninsert into A values (1);\ninsert into A values (2);\n"));
    fb::Transaction tr(db.attachment);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select sum(N) from A")).toInt(), 3);
    try {
        fb::runScript(db.attachment, QStringLiteral("insert into A values (3);\n\ninsert into NOPE values (1);\n"), QStringLiteral("x.sql"));
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("x.sql:3:"))) << e.message().toStdString();
    }
}

} // namespace
