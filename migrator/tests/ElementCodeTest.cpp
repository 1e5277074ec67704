// The element code of an older element: the character of its type, the three
// codes, and the replacement table that moves the finishes' numbering.

#include "migrator/mapping/ElementCode.h"

#include <gtest/gtest.h>

namespace migrator {
namespace {

struct CodeCase {
    const char* why;
    QString type;
    int a, b, c;
    std::int64_t expected;
};

void PrintTo(const CodeCase& c, std::ostream* os)
{
    *os << c.why;
}

class ElementCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ElementCodeTest, GivesTheCurrentCode)
{
    const CodeCase& c = GetParam();
    const std::optional<std::int64_t> code = elementCode(c.type, c.a, c.b, c.c);
    ASSERT_TRUE(code.has_value()) << c.why;
    EXPECT_EQ(*code, c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElementCodeTest,
    ::testing::Values(
        // Every row of the replacement table.
        CodeCase{"inner finish group", QStringLiteral("Ж"), 1, 0, 0, 1'980'000'000},
        CodeCase{"inner finish 1", QStringLiteral("Ж"), 1, 1, 0, 1'980'100'000},
        CodeCase{"inner finish 2", QStringLiteral("Ж"), 1, 2, 0, 1'980'200'000},
        CodeCase{"inner finish 3", QStringLiteral("Ж"), 1, 3, 0, 1'980'300'000},
        CodeCase{"outer finish class itself", QStringLiteral("М"), 0, 0, 0, 0},
        CodeCase{"outer finish group", QStringLiteral("М"), 1, 0, 0, 2'040'000'000},
        CodeCase{"outer finish 1", QStringLiteral("М"), 1, 1, 0, 2'040'100'000},
        CodeCase{"outer finish 2", QStringLiteral("М"), 1, 2, 0, 2'040'200'000},
        CodeCase{"outer finish 3", QStringLiteral("М"), 1, 3, 0, 2'040'300'000},
        // Codes the table leaves alone.
        CodeCase{"foundation element", QStringLiteral("А"), 1, 0, 1, 1'920'100'001},
        CodeCase{"inner finish past the table", QStringLiteral("Ж"), 1, 4, 0, 1'980'104'000},
        CodeCase{"a replaced value computed directly stays", QStringLiteral("Ж"), 2, 0, 0, 1'980'200'000},
        CodeCase{"inner finish with a third code", QStringLiteral("Ж"), 1, 1, 1, 1'980'101'001},
        CodeCase{"latin letter", QStringLiteral("A"), 0, 0, 7, 650'000'007},
        // Two characters: 7000 plus the second one.
        CodeCase{"structure element", QStringLiteral("ЕС"), 1, 0, 3, 72'090'100'003},
        CodeCase{"only the second character counts", QStringLiteral("ЖС"), 1, 0, 3, 72'090'100'003},
        CodeCase{"a trailing blank is a second character", QStringLiteral("Ж "), 0, 0, 0, 70'320'000'000}));

TEST(ElementCode, EmptyTypeNamesNoElement)
{
    EXPECT_FALSE(elementCode(QString(), 1, 0, 0).has_value());
    EXPECT_FALSE(rawElementCode(QString(), 1, 0, 0).has_value());
}

TEST(ElementCode, ReplacementIsAppliedOnceAndNotChained)
{
    // 1 980 101 000 becomes 1 980 100 000, which is itself a computed value of
    // the table; it must not go on to 1 980 000 000.
    EXPECT_EQ(replaceElementCode(1'980'101'000), 1'980'100'000);
    EXPECT_EQ(replaceElementCode(2'040'101'000), 2'040'100'000);
}

} // namespace
} // namespace migrator
