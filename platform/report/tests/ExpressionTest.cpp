/*
 * Checks text expansion. parseText splits a template text into parts, and expandText evaluates
 * each bracketed expression in a scope and formats the result with a decimal comma, no-break-space
 * grouping and day.month.year dates. Syntax errors throw in parseText, while unknown fields or
 * functions throw during expansion. formatNumber patterns are also tested on their own.
 */
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A scope with one row of fields in the band's dataset "D" and in "OBJ".
class FakeScope : public EvalScope {
public:
    QVariant field(const QString& dataset, const QString& field) const override
    {
        // A field without a dataset reads from D. Both parts are upper-cased, so names match
        // regardless of case.
        const QString key = (dataset.isEmpty() ? QStringLiteral("D") : dataset.toUpper()) + QLatin1Char('.') + field.toUpper();
        if (!values.contains(key)) throw ReportError(QStringLiteral("Поле звіту не знайдено: %1").arg(key));
        return values.value(key);
    }
    QVariant variable(const QString& name) const override
    {
        if (name == QLatin1String("LINE")) return 7;
        return {};
    }
    // The scope acts as three equal rows: SUM evaluates its argument once and triples it, giving
    // 37.5 for VOLUME beside COUNT() of 3.
    QVariant sum(const ExprPtr& e) const override { return evaluate(e, *this).toDouble() * 3; }
    int count() const override { return 3; }

    QHash<QString, QVariant> values{
        {QStringLiteral("D.VOLUME"), 12.5},
        {QStringLiteral("D.LETTER"), QStringLiteral("А")},
        {QStringLiteral("D.EMPTY"), QVariant()},
        {QStringLiteral("OBJ.PRICE"), 1234567.891},
        {QStringLiteral("OBJ.DAY"), QDate(2024, 3, 9)},
    };
};

struct TextCase {
    const char* text;
    const char* expected;
};

// Shows each parameterised case by its template text in failure output.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class ExpandText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExpandText, GivesTheExpectedText)
{
    FakeScope scope;
    const TextCase& c = GetParam();
    EXPECT_EQ(expandText(parseText(QString::fromUtf8(c.text)), scope, {}), QString::fromUtf8(c.expected));
}

// Division by zero gives 0. An empty field gives empty text even under a pattern whose zero
// section is a space, while a real zero uses that section. A doubled opening bracket stands for
// one literal bracket.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandText,
    ::testing::Values(
        TextCase{"Літера [LETTER]", "Літера А"},
        TextCase{"[VOLUME] м3", "12,5 м3"},
        TextCase{"[VOLUME:0.00]", "12,50"},
        TextCase{"[OBJ.PRICE:#,##0.00] грн", "1\u00a0234\u00a0567,89 грн"},
        TextCase{"[OBJ.\"PRICE\":0]", "1234568"},
        TextCase{"[VOLUME * 2 + 1]", "26"},
        TextCase{"[(VOLUME - 2.5) / 4]", "2,5"},
        TextCase{"[VOLUME / 0]", "0"},
        TextCase{"[-VOLUME:0.0]", "-12,5"},
        TextCase{"[EMPTY]|", "|"},
        TextCase{"[EMPTY:0.00;; ]|", "|"},
        TextCase{"[0:0.00;; ]", " "},
        TextCase{"[IIF(VOLUME > 10, 'великий', 'малий')]", "великий"},
        TextCase{"[IIF(LETTER = 'а' and not (VOLUME < 1), 'так', 'ні')]", "так"},
        TextCase{"['№ ' + LINE]", "№ 7"},
        TextCase{"[FORMAT(OBJ.PRICE, '0.0')]", "1234567,9"},
        TextCase{"[OBJ.DAY]", "09.03.2024"},
        TextCase{"[OBJ.DAY:yyyy]", "2024"},
        TextCase{"[SUM(VOLUME)] у [COUNT()]", "37,5 у 3"},
        TextCase{"[[дужки]", "[дужки]"},
        TextCase{"[UPPER('що')] [TRIM('  x ')]", "ЩО x"}));

TEST(Expression, AMissingFieldIsReportedWithItsName)
{
    FakeScope scope;
    try {
        expandText(parseText(QStringLiteral("[OBJ.NO_SUCH]")), scope, {});
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("OBJ.NO_SUCH"))) << e.what();
    }
}

TEST(Expression, FaultyTextsAreRefused)
{
    // Each of these is unclosed, lacks an operand or puts two operands with no operator, and each
    // must fail in parseText.
    for (const char* text : {"[VOLUME", "[VOLUME +]", "[(VOLUME]", "['open]", "[VOLUME VOLUME]"})
        EXPECT_THROW(parseText(QString::fromUtf8(text)), ReportError) << text;
    FakeScope scope;
    // An unknown function parses without error and fails only when evaluated.
    EXPECT_THROW(expandText(parseText(QStringLiteral("[NOFUNC(1)]")), scope, {}), ReportError);
}

TEST(Expression, ObjectFormatAppliesOnlyWhereTheExpressionHasNone)
{
    FakeScope scope;
    // The object pattern 0.000 applies to bare [VOLUME], giving 12,500. [VOLUME:0] keeps its own
    // pattern and rounds 12.5 to 13.
    EXPECT_EQ(expandText(parseText(QStringLiteral("[VOLUME] [VOLUME:0]")), scope, QStringLiteral("0.000")),
              QStringLiteral("12,500 13"));
}

TEST(FormatNumber, Patterns)
{
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // 0.125 rounds up to 0,13. -0.004 rounds to zero and drops its sign. A third section replaces
    // zero. 999999.995 carries into a new thousands group.
    const Case cases[] = {
        {0.125, "0.00", "0,13"},     {-0.004, "0.00", "0,00"},   {1500, "#,##0", "1\u00a0500"},
        {1.5, "0.##", "1,5"},        {2, "0.##", "2"},           {-3, "0;(0)", "(3)"},
        {0, "0.00;-0.00;-", "-"},    {42, "№ 0", "№ 42"},        {0.5, "#.00", ",50"},
        {999999.995, "#,##0.00", "1\u00a0000\u00a0000,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected)) << c.pattern;
}

} // namespace
