// Locale-free formatting, reading and comparing of values.

#include "platform/dataset/Format.h"
#include "platform/dataset/Values.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace dataset;

namespace {

// One row of the pattern table: the number handed to formatNumber, the pattern, and the exact text
// that must come back with the default options.
struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, FormatsByPattern)
{
    const FormatCase& c = GetParam();
    // Every row runs under the same test name, so the value and pattern streamed after the check
    // name the failing row in the output.
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.value << " with " << c.pattern;
}

// The rows pin the pattern rules: "0" rounds to whole (0.499 gives "0", 1.5001 gives "2"); a
// result that rounds to zero loses its sign; grouping comes after rounding, so 999.999 becomes
// 1000.00 and then "1 000.00"; "#" digits are dropped when zero, as "23" and ".25" show; "000"
// pads 7 to "007"; "%" is copied as text without scaling, so 23.5 stays "23.50%"; quoted text is
// copied as it stands; an empty pattern gives the shortest form.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatNumberTest,
                         ::testing::Values(FormatCase{1042.9, "0.00", "1042.90"},
                                           FormatCase{1234567.891, "#,##0.00", "1 234 567.89"},
                                           FormatCase{563166.4, "0", "563166"},
                                           FormatCase{0.499, "0", "0"},
                                           FormatCase{1.5001, "0", "2"},
                                           FormatCase{-0.004, "0.00", "0.00"}, // no "-0.00"
                                           FormatCase{-12.5, "0.00", "-12.50"},
                                           FormatCase{1.0429, "0.0000", "1.0429"},
                                           FormatCase{23.5, "0.##", "23.5"},
                                           FormatCase{23.0, "0.##", "23"},
                                           FormatCase{0.25, "#.##", ".25"},
                                           FormatCase{7, "000", "007"},
                                           FormatCase{999.999, "#,##0.00", "1 000.00"},
                                           FormatCase{23.5, "0.00%", "23.50%"},
                                           FormatCase{5, "'№ '0", "№ 5"},
                                           FormatCase{0.1, "", "0.1"}));

TEST(FormatNumber, UsesTheGivenSeparatorsNotTheLocale)
{
    // setDefault changes the default for the whole process, so the locale in force is kept here
    // and put back at the end; EXPECT_EQ does not return on failure, so the restore still runs.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    // Even with a Ukrainian default locale, the default options give a point for decimals and a
    // plain space between groups.
    EXPECT_EQ(formatNumber(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1 234.50"));
    FormatOptions comma;
    comma.decimalSeparator = QLatin1Char(',');
    comma.groupSeparator = QChar(0x00A0);
    EXPECT_EQ(formatNumber(1234.5, QStringLiteral("#,##0.00"), comma), QString::fromUtf8("1\u00A0234,50"));
    // plainNumber takes the same options, so 0.25 also comes out with the comma.
    EXPECT_EQ(plainNumber(0.25, comma), QStringLiteral("0,25"));
    QLocale::setDefault(previous);
}

// A text handed to parseNumber and what must come back; std::nullopt marks a text that is refused.
struct ParseCase {
    const char* text;
    std::optional<double> expected;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTypedNumbers)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Outer spaces are trimmed and an inner space groups digits; a lone comma is a decimal mark; when
// both marks appear, the later one is read as the decimal point, since "1,234.50" and "1.234,50"
// both give 1234.5. A sign, a missing leading digit and an exponent are accepted; two points,
// trailing letters, a slash or an empty text make the whole read fail.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberTest,
                         ::testing::Values(ParseCase{"12", 12.0}, ParseCase{"12.5", 12.5}, ParseCase{"12,5", 12.5},
                                           ParseCase{" 1 234,50 ", 1234.5}, ParseCase{"1,234.50", 1234.5},
                                           ParseCase{"1.234,50", 1234.5}, ParseCase{"-0.5", -0.5}, ParseCase{"+3", 3.0},
                                           ParseCase{".5", 0.5}, ParseCase{"1e3", 1000.0}, ParseCase{"abc", std::nullopt},
                                           ParseCase{"1.2.3", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{"12abc", std::nullopt}, ParseCase{"1/2", std::nullopt}));

TEST(ParseInteger, RefusesFractions)
{
    EXPECT_EQ(parseInteger(QStringLiteral("42")), 42);
    // A zero fraction is accepted, so "42.0" reads as 42, while "1.5" is refused rather than
    // rounded or cut.
    EXPECT_EQ(parseInteger(QStringLiteral("42.0")), 42);
    EXPECT_EQ(parseInteger(QStringLiteral("-7")), -7);
    EXPECT_FALSE(parseInteger(QStringLiteral("1.5")));
    EXPECT_FALSE(parseInteger(QStringLiteral("x")));
}

TEST(ParseDate, ReadsDayMonthYearAndIso)
{
    // The dotted form is read day first, with or without leading zeros; the dashed form is read
    // year first.
    EXPECT_EQ(parseDate(QStringLiteral("05.03.2021")), QDate(2021, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("5.3.2021")), QDate(2021, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("2021-03-05")), QDate(2021, 3, 5));
    // The parts are checked as a calendar date, so 31 February is refused, not rolled into March.
    EXPECT_FALSE(parseDate(QStringLiteral("31.02.2021")));
    EXPECT_FALSE(parseDate(QStringLiteral("tomorrow")));
}

// Two values, the case rule for texts, and the sign compareValues must return: -1, 0 or 1.
struct CompareCase {
    QVariant a, b;
    Qt::CaseSensitivity cs;
    int expected;
};

class CompareValuesTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareValuesTest, Compares)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(compareValues(c.a, c.b, c.cs), c.expected) << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
    // Swapping the arguments must negate the result, so every row also checks that the ordering is
    // antisymmetric.
    EXPECT_EQ(compareValues(c.b, c.a, c.cs), -c.expected);
}

// NULL sorts before every value; ints, longs, doubles and a numeric text compare as numbers, yet
// two texts compare as text, so "10" comes before "9"; case-sensitive text orders by UTF-16 code,
// putting capitals first and І (U+0406) before А (U+0410); ignoring case works for Cyrillic too; a
// date equals a date-time at midnight and a "dd.MM.yyyy" text of the same day.
INSTANTIATE_TEST_SUITE_P(
    Values, CompareValuesTest,
    ::testing::Values(CompareCase{QVariant(), QVariant(1), Qt::CaseSensitive, -1},               // NULL first
                      CompareCase{QVariant(), QVariant(), Qt::CaseSensitive, 0},
                      CompareCase{QVariant(9), QVariant(10), Qt::CaseSensitive, -1},             // numerically
                      CompareCase{QVariant(2), QVariant(2.0), Qt::CaseSensitive, 0},
                      CompareCase{QVariant(qlonglong(3)), QVariant(2.5), Qt::CaseSensitive, 1},
                      CompareCase{QVariant(12), QVariant(QStringLiteral("12")), Qt::CaseSensitive, 0},
                      CompareCase{QVariant(QStringLiteral("10")), QVariant(QStringLiteral("9")), Qt::CaseSensitive, -1},
                      CompareCase{QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("ABC")), Qt::CaseInsensitive, 0},
                      CompareCase{QVariant(QStringLiteral("ABC")), QVariant(QStringLiteral("abc")), Qt::CaseSensitive, -1},
                      CompareCase{QVariant(QString::fromUtf8("Ґанок")), QVariant(QString::fromUtf8("ґанок")), Qt::CaseInsensitive, 0},
                      CompareCase{QVariant(QString::fromUtf8("Іван")), QVariant(QString::fromUtf8("Андрій")), Qt::CaseSensitive, -1},
                      CompareCase{QVariant(QDate(2020, 1, 2)), QVariant(QDate(2019, 12, 31)), Qt::CaseSensitive, 1},
                      CompareCase{QVariant(QDate(2020, 1, 2)), QVariant(QDateTime(QDate(2020, 1, 2), QTime(0, 0))), Qt::CaseSensitive, 0},
                      CompareCase{QVariant(QDate(2020, 1, 2)), QVariant(QStringLiteral("02.01.2020")), Qt::CaseSensitive, 0}));

// Reading a value in place must agree with QVariant's own answers.
TEST(HeldValue, AgreesWithQVariant)
{
    // typedNull is built from the double meta type, so it has a type but no value; none has no
    // type at all.
    const QVariant number(1.5), whole(7), text(QStringLiteral("L1")), none, typedNull{QMetaType::fromType<double>()};
    ASSERT_TRUE(heldValue<double>(number));
    EXPECT_EQ(*heldValue<double>(number), 1.5);
    EXPECT_EQ(heldTypeId(number), number.typeId());
    ASSERT_TRUE(heldValue<int>(whole));
    EXPECT_EQ(*heldValue<int>(whole), 7);
    // heldValue reads only the type the variant holds and does not convert, so an int is not seen
    // as a double.
    EXPECT_FALSE(heldValue<double>(whole)) << "an int is not read as a double in place";
    ASSERT_TRUE(heldValue<QString>(text));
    EXPECT_EQ(*heldValue<QString>(text), QStringLiteral("L1"));
    EXPECT_EQ(heldTypeId(none), QMetaType::UnknownType);
    EXPECT_FALSE(heldValue<double>(none));
    ASSERT_TRUE(typedNull.isNull());
    // A variant that is typed but null yields no value.
    EXPECT_FALSE(heldValue<double>(typedNull)) << "a NULL double holds no value";
    // compareValues treats a typed NULL like an empty variant: equal to none and below 0.0.
    EXPECT_EQ(compareValues(typedNull, none), 0);
    EXPECT_EQ(compareValues(typedNull, QVariant(0.0)), -1);
}

TEST(ConvertValue, ConvertsToTheFieldType)
{
    EXPECT_EQ(convertValue(QStringLiteral("12"), FieldType::Integer), QVariant(12));
    // Doubles are rounded, not cut, to an integer: 2.6 gives 3.
    EXPECT_EQ(convertValue(2.6, FieldType::Integer), QVariant(3));
    EXPECT_EQ(convertValue(QStringLiteral("1,5"), FieldType::Double), QVariant(1.5));
    // Empty text converts to an empty variant, a NULL that counts as success; text that cannot be
    // read gives no result at all, as the checks below show.
    EXPECT_EQ(convertValue(QStringLiteral(""), FieldType::Double), QVariant());
    EXPECT_EQ(convertValue(7, FieldType::String), QVariant(QStringLiteral("7")));
    EXPECT_EQ(convertValue(QStringLiteral("01.02.2003"), FieldType::Date), QVariant(QDate(2003, 2, 1)));
    EXPECT_FALSE(convertValue(QStringLiteral("abc"), FieldType::Integer));
    EXPECT_FALSE(convertValue(QStringLiteral("1.5"), FieldType::Integer));
    // 1 << 40 is 1099511627776, beyond the range of int, which an Integer field holds
    // (QVariant(12) above), so the conversion fails.
    EXPECT_FALSE(convertValue(qlonglong(1) << 40, FieldType::Integer)); // does not fit
    EXPECT_FALSE(convertValue(QStringLiteral("x"), FieldType::Date));
}

} // namespace
