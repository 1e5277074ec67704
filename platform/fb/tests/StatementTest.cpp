/*
 * Exercises fb::Statement and its helpers on a fresh embedded database with one table T that has a
 * column of each type used. It covers named and positional parameters, nulls, conversion by the
 * server, errors with their codes, procedures, reuse of a prepared statement, reading into a
 * reused row and rollback on destruction. It also tests the named-parameter parser and the Win1251
 * codec. Each StatementTest test builds its own FreshDatabase and a Transaction on it, so no rows
 * carry over between tests.
 */
#include "FreshDatabase.h"

#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// ID is double precision so that a whole double near 2^53 can serve as the key.
const char* kTable = R"(
create table T (
  ID double precision not null primary key,
  N integer,
  BIG bigint,
  D double precision,
  PRICE numeric(15,2),
  NAME varchar(32),
  CODE char(4),
  DT date,
  MOMENT timestamp,
  NOTE blob sub_type text,
  FLAG boolean
);
)";

class StatementTest : public ::testing::Test {
protected:
    // Declared before tr on purpose: members are built in declaration order, and tr needs
    // db.attachment to exist.
    FreshDatabase db{QString::fromLatin1(kTable)};
    fb::Transaction tr{db.attachment};
};

TEST_F(StatementTest, EveryParameterTypeRoundTrips)
{
    const QString cyrillic = QStringLiteral("Вулиця Шевченка, буд. №5 — ґанок, ЄЇІ їі");
    // 5000 copies of a 9-character word: 45000 characters.
    const QString longNote = QString(QStringLiteral("Примітка ")).repeated(5000); // beyond one blob segment
    const QDate day(1999, 12, 31);
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 125));
    const double wholeId = 9007199254740991.0; // 2^53 - 1: the largest whole double

    fb::execute(tr, QStringLiteral("insert into T (ID, N, BIG, D, PRICE, NAME, CODE, DT, MOMENT, NOTE, FLAG) "
                                   "values (:ID, :N, :BIG, :D, :PRICE, :NAME, :CODE, :DT, :MOMENT, :NOTE, :FLAG)"),
                {{"ID", wholeId}, {"N", -42}, {"BIG", qlonglong(1) << 40}, {"D", 0.1 + 0.2}, {"PRICE", 1234.565},
                 {"NAME", cyrillic.left(32)}, {"CODE", QStringLiteral("АБ")}, {"DT", day}, {"MOMENT", moment},
                 {"NOTE", longNote}, {"FLAG", true}});

    fb::Statement st(tr, QStringLiteral("select * from T where ID = ?"));
    st.set(0, wholeId);
    st.open();
    ASSERT_TRUE(st.fetch());
    // Exact equality holds because every whole number up to 2^53 is exact in a double.
    EXPECT_EQ(st.value("ID").toDouble(), wholeId);
    EXPECT_EQ(st.value("N").toInt(), -42);
    EXPECT_EQ(st.value("BIG").toLongLong(), qlonglong(1) << 40);
    // 0.1 + 0.2 is not exactly 0.3, so exact equality shows the double travels without any
    // rounding.
    EXPECT_EQ(st.value("D").toDouble(), 0.1 + 0.2);
    // The test expects numeric(15,2) to keep 1234.57 for 1234.565; EXPECT_DOUBLE_EQ allows a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(st.value("PRICE").toDouble(), 1234.57);
    // left(32) keeps the text within varchar(32).
    EXPECT_EQ(st.value("NAME").toString(), cyrillic.left(32));
    EXPECT_EQ(st.value("CODE").toString(), QStringLiteral("АБ")); // CHAR padding trimmed
    EXPECT_EQ(st.value("DT").toDate(), day);
    EXPECT_EQ(st.value("MOMENT").toDateTime(), moment);
    EXPECT_EQ(st.value("NOTE").toString(), longNote);
    EXPECT_TRUE(st.value("FLAG").toBool());
    // Only one row was inserted.
    EXPECT_FALSE(st.fetch());
}

TEST_F(StatementTest, NullsGoInAndComeOut)
{
    // D is never given, so it is null as well; the loop below checks all five selected columns, D
    // included.
    fb::execute(tr, QStringLiteral("insert into T (ID, N, NAME, DT, NOTE) values (:ID, :N, :NAME, :DT, :NOTE)"),
                {{"ID", 1.0}, {"N", QVariant()}, {"NAME", QVariant()}, {"DT", QVariant()}, {"NOTE", QVariant()}});
    fb::Statement st(tr, QStringLiteral("select N, NAME, DT, NOTE, D from T"));
    st.open();
    ASSERT_TRUE(st.fetch());
    for (int i = 0; i < st.columnCount(); ++i)
        EXPECT_TRUE(st.isNull(i)) << st.columns()[i].name.toStdString();
}

TEST_F(StatementTest, OneNameUsedTwiceTakesOneValue)
{
    fb::execute(tr, QStringLiteral("insert into T (ID, N) values (1, 10)"));
    fb::execute(tr, QStringLiteral("insert into T (ID, N) values (2, 20)"));
    // :V appears twice but is given once; with V = 2, N = 2 matches no row and ID = 2 matches one.
    const auto rows = fb::selectRows(tr, QStringLiteral("select ID from T where N = :V or ID = :V order by ID"), {{"V", 2}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDouble(), 2.0);
}

TEST_F(StatementTest, ValuesOfAnotherTypeAreConvertedByTheServer)
{
    // Strings go to number and date columns and an int goes to varchar; the test expects the
    // server to convert each one.
    fb::execute(tr, QStringLiteral("insert into T (ID, D, DT, NAME) values (:ID, :D, :DT, :NAME)"),
                {{"ID", QStringLiteral("7")}, {"D", QStringLiteral("12.5")}, {"DT", QStringLiteral("2020-01-02")}, {"NAME", 15}});
    const auto rows = fb::selectRows(tr, QStringLiteral("select ID, D, DT, NAME from T"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDouble(), 7.0);
    EXPECT_EQ(rows[0][1].toDouble(), 12.5);
    EXPECT_EQ(rows[0][2].toDate(), QDate(2020, 1, 2));
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("15"));
}

TEST_F(StatementTest, TextLongerThanTheColumnIsRefusedByTheServer)
{
    try {
        // 40 characters for a varchar(32) column.
        fb::execute(tr, QStringLiteral("insert into T (ID, NAME) values (1, :NAME)"), {{"NAME", QString(40, QChar(u'ж'))}});
        FAIL() << "expected a truncation error";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("truncation"))) << e.message().toStdString();
    }
}

TEST_F(StatementTest, ErrorsCarryTheServerCodes)
{
    fb::execute(tr, QStringLiteral("insert into T (ID) values (1)"));
    try {
        fb::execute(tr, QStringLiteral("insert into T (ID) values (1)"));
        FAIL() << "expected a key violation";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.hasCode(fb::code::uniqueKeyViolation));
        EXPECT_FALSE(e.isConflict());
        // 23000 is the standard SQLSTATE class for integrity constraint violations.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
    }
    try {
        // The error is thrown by the constructor, at prepare, before anything runs.
        fb::Statement bad(tr, QStringLiteral("select * from NO_SUCH_TABLE"));
        FAIL() << "expected a prepare error";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("NO_SUCH_TABLE")));
    }
}

TEST_F(StatementTest, UnknownParameterNameIsAnError)
{
    fb::Statement st(tr, QStringLiteral("select ID from T where ID = :ID"));
    EXPECT_THROW(st.set(QStringLiteral("OTHER"), 1), fb::Error);
    // :ID is found by the lowercase name, so the lookup ignores case.
    EXPECT_TRUE(st.hasParameter(QStringLiteral("id")));
}

TEST_F(StatementTest, ExecutableProcedureReturnsItsOutput)
{
    fb::runScript(db.attachment, QStringLiteral(
        "set term ^ ;\n"
        "create procedure TWICE (X double precision, S varchar(10)) returns (Y double precision, R varchar(20)) as\n"
        "begin Y = X * 2; R = S || S; end^\n"
        "set term ; ^\n"));
    fb::Statement st(tr, QStringLiteral("execute procedure TWICE(:X, :S)"));
    st.set("X", 21.5);
    st.set("S", QStringLiteral("їж"));
    // An executable procedure gives its outputs after execute, with no fetch.
    st.execute();
    EXPECT_EQ(st.value("Y").toDouble(), 43.0);
    EXPECT_EQ(st.value("R").toString(), QStringLiteral("їжїж"));
}

TEST_F(StatementTest, SelectableProcedureIsReadThroughACursor)
{
    fb::runScript(db.attachment, QStringLiteral(
        "set term ^ ;\n"
        "create procedure COUNT_TO (N integer) returns (I integer) as\n"
        "begin I = 1; while (I <= N) do begin suspend; I = I + 1; end end^\n"
        "set term ; ^\n"));
    // Each suspend yields one row, so N = 4 gives I = 1 through 4.
    const auto rows = fb::selectRows(tr, QStringLiteral("select I from COUNT_TO(:N)"), {{"N", 4}});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back()[0].toInt(), 4);
}

TEST_F(StatementTest, PreparedStatementIsReusedWithNewValues)
{
    // Prepared once; each pass only sets new values and executes again.
    fb::Statement ins(tr, QStringLiteral("insert into T (ID, NAME) values (?, ?)"));
    for (int i = 1; i <= 50; ++i) {
        ins.set(0, double(i));
        // Odd i gets text and even i gets null, so 25 of the 50 rows have no NAME.
        ins.set(1, i % 2 ? QVariant(QStringLiteral("рядок %1").arg(i)) : QVariant());
        ins.execute();
        EXPECT_EQ(ins.affectedRows(), 1u);
    }
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from T where NAME is null")).toInt(), 25);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select NAME from T where ID = 49")).toString(), QStringLiteral("рядок 49"));
}

// A reader that reuses one row: each value is written over the cell's old
// one, and a value taken out of the row before (a string shares its buffer)
// keeps what it had.
TEST_F(StatementTest, ReadingIntoAReusedRowLeavesEarlierCopiesAlone)
{
    fb::execute(tr, QStringLiteral("insert into T (ID, N, PRICE, NAME, CODE, DT) values (1, 7, 2.5, 'довга назва', 'АБ', '2020-02-29')"));
    fb::execute(tr, QStringLiteral("insert into T (ID, N, NAME, CODE) values (2, null, 'ґ', 'В')"));
    fb::Statement st(tr, QStringLiteral("select ID, N, PRICE, NAME, CODE, DT from T order by ID"));
    st.open();
    std::vector<QVariant> row(static_cast<std::size_t>(st.columnCount()));
    // A string is placed in the integer cell first, so the check on first[1] below shows the read
    // replaced its type with Int.
    row[1] = QStringLiteral("a cell of another type");
    ASSERT_TRUE(st.fetch());
    for (int c = 0; c < st.columnCount(); ++c) st.readValue(c, row[static_cast<std::size_t>(c)]);
    // A copy taken before the second read; it must keep the first row's values after row is
    // overwritten.
    const std::vector<QVariant> first = row;
    ASSERT_TRUE(st.fetch());
    for (int c = 0; c < st.columnCount(); ++c) st.readValue(c, row[static_cast<std::size_t>(c)]);

    EXPECT_EQ(first, (std::vector<QVariant>{1.0, 7, 2.5, QStringLiteral("довга назва"), QStringLiteral("АБ"), QDate(2020, 2, 29)}));
    EXPECT_EQ(first[1].typeId(), QMetaType::Int);
    // Row 2 left N, PRICE and DT null, and readValue stores an invalid QVariant for each of them.
    EXPECT_EQ(row, (std::vector<QVariant>{2.0, QVariant(), QVariant(), QStringLiteral("ґ"), QStringLiteral("В"), QVariant()}));
    for (int c : {1, 2, 5}) EXPECT_FALSE(row[static_cast<std::size_t>(c)].isValid()) << c;
    EXPECT_FALSE(st.fetch());
    QVariant afterTheLast = 5;
    // Once fetch has returned false, readValue clears the target instead of leaving 5.
    st.readValue(0, afterTheLast);
    EXPECT_FALSE(afterTheLast.isValid());
}

TEST_F(StatementTest, RolledBackTransactionLeavesNothing)
{
    {
        // A second transaction on the same attachment, never committed.
        fb::Transaction other(db.attachment);
        fb::execute(other, QStringLiteral("insert into T (ID) values (5)"));
    } // rolled back on destruction
    EXPECT_FALSE(fb::exists(tr, QStringLiteral("select 1 from T")));
}

struct ParseCase {
    const char* sql;
    const char* expected;
    std::vector<QString> names;
};

TEST(ParseParameters, NamesBecomePositionsOutsideQuotesAndComments)
{
    // A :name outside quotes and comments becomes ? and its name is stored uppercased, so :b gives
    // B. A plain ? gets an empty name. Text inside string literals, quoted identifiers and
    // comments is left as it is.
    const ParseCase cases[] = {
        {"select * from T where A = :A and B = :b", "select * from T where A = ? and B = ?", {"A", "B"}},
        {"select ':X' from T where A = ?", "select ':X' from T where A = ?", {""}},
        {"select 'it''s :X' from T -- :Y\n where A = :Z", "select 'it''s :X' from T -- :Y\n where A = ?", {"Z"}},
        {"select \"ODD:NAME\" /* :C */ from T", "select \"ODD:NAME\" /* :C */ from T", {}},
        {"update OBJ set USAGE_FLAG = :N_FLAG where ID_OBJ = :I_OBJ", "update OBJ set USAGE_FLAG = ? where ID_OBJ = ?", {"N_FLAG", "I_OBJ"}},
    };
    for (const auto& c : cases) {
        const fb::ParsedSql p = fb::parseParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(p.parameterAt, c.names) << c.sql;
    }
}

TEST(Encoding, Win1251CoversUkrainianLetters)
{
    const QString text = QStringLiteral("ҐЄІЇґєії АБВ абв №");
    const QByteArray bytes = fb::toWin1251(text);
    // Win1251 takes one byte per character, so the byte count equals the character count.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(fb::fromWin1251(std::string_view(bytes.constData(), bytes.size())), text);
    // A character outside Win1251 becomes a single '?'.
    EXPECT_EQ(fb::toWin1251(QStringLiteral("日")), QByteArray("?"));
}

} // namespace
