// Every shipped printed template holds the widest figures and texts its
// fields carry: nothing is cut, in any box, on any page.

#include "platform/report/Prepare.h"
#include "platform/report/TemplateFile.h"
#include "reports/printed/WidestData.h"
#include "reports/printed/tests/TemplateFolder.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

// The test is parameterised by template index, and the instantiation below runs it once for each
// index from 0 to kTemplateCount - 1.
class TemplateFitTest : public ::testing::TestWithParam<int> {};

TEST_P(TemplateFitTest, HoldsTheWidestValuesOfItsFields)
{
    const report::Template t = report::loadTemplate(testing::shippedTemplate(GetParam()));
    // Each template is prepared with one row and with forty rows. Every overflow becomes a
    // separate failure naming the template, row count, band, object, field and text, so one run
    // lists all cut texts.
    for (int rows : {1, 40}) {
        const auto data = widestData(rows);
        const report::PreparedReport r = report::prepareReport(t, *data);
        for (const report::TextOverflow& o : r.overflows)
            ADD_FAILURE() << templateListName(GetParam()).toStdString() << ", " << rows << " rows: band "
                          << o.band.toStdString() << ", object '" << o.object.toStdString() << "', field "
                          << o.source.toStdString() << " does not fit: " << o.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedTemplates, TemplateFitTest, ::testing::Range(0, kTemplateCount));

// The widest values cover the extremes: the largest two-decimal amount below a billion, a
// two-digit count, a house number with a letter and a fraction, and the last day of a year. The
// amount in words is checked only by its first word.
TEST(WidestValues, AreTheWidestOfTheirKind)
{
    EXPECT_EQ(widestValue(QStringLiteral("frDBDataSet1"), QStringLiteral("REBUILD_PRICE")).toDouble(), 999999999.99);
    EXPECT_EQ(widestValue(QStringLiteral("IBQuery_OBJ"), QStringLiteral("INVENT_PRICE_ALL")).toDouble(), 999999999.99);
    EXPECT_EQ(widestValue(QStringLiteral("frDBDataSet_03"), QStringLiteral("NUMBER")).toInt(), 13);
    EXPECT_EQ(widestValue(QStringLiteral("IBQuery_OBJ"), QStringLiteral("NUMBER")).toString(), QStringLiteral("125-А/3"));
    EXPECT_EQ(widestValue(QStringLiteral("IBQuery_OBJ"), QStringLiteral("CALCULATION_DATE")).toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(widestValue(QStringLiteral("IBQuery_OBJ"), QStringLiteral("REBUILD_PRICE_MAIN_STR")).toString().left(7),
              QStringLiteral("Сімсот "));
}

} // namespace
} // namespace reports
