// The dialog of the summary by settlements: what it gives the report.
#include "reports/testing/ReportTest.h"
#include "reports/ui/FrmSelectDataSumReport.h"

#include "platform/fb/Statement.h"

#include <QCheckBox>
#include <QComboBox>

namespace reports {
namespace {

// Adds district 77 with no settlements to the prepared data. It then fills the dialog directly,
// since no show event reaches it in a test.
class SettlementDialogTest : public testing::ReportTest {
protected:
    void SetUp() override
    {
        prepare([](fb::Transaction& tr) { fb::execute(tr, QStringLiteral("insert into DISTRICTS (CODE, NAME) values (77, 'Порожній район')")); });
        dialog.prepare();
    }
    // The callback reads the fixture's transaction anew at each query.
    TfrmSelectDataSumReport dialog{[this] { return transaction.get(); }};
};

TEST_F(SettlementDialogTest, StartsWithTheFirstDistrictAllSettlementsAndNoDateLimit)
{
    // The first district by code is selected, shown as "code | name".
    EXPECT_EQ(dialog.districts()->currentText(), QStringLiteral("1 | Броварський"));
    const SettlementSelection s = dialog.selection();
    EXPECT_EQ(s.districtCode, 1);
    EXPECT_TRUE(s.allSettlements);
    EXPECT_FALSE(s.dateFrom.isValid());
    EXPECT_FALSE(s.dateTo.isValid());
    EXPECT_FALSE(dialog.settlements()->isEnabled());
}

TEST_F(SettlementDialogTest, OneSettlementAndAPeriod)
{
    dialog.allSettlements()->setChecked(false);
    ASSERT_TRUE(dialog.settlements()->isEnabled());
    // District 1 holds four settlements in the test data, and index 2 is the one with code 3.
    EXPECT_EQ(dialog.settlements()->count(), 4);
    dialog.settlements()->setCurrentIndex(2);
    dialog.anyDate()->setChecked(false);
    const SettlementSelection s = dialog.selection();
    EXPECT_FALSE(s.allSettlements);
    EXPECT_EQ(s.cityCode, 3);
    // Unticking the no-date box leaves both pickers at today, as prepare set them.
    EXPECT_EQ(s.dateFrom.date(), QDate::currentDate());
    EXPECT_EQ(s.dateTo.date(), QDate::currentDate());
}

TEST_F(SettlementDialogTest, ADistrictWithoutSettlementsGivesSettlementMinusOne)
{
    dialog.allSettlements()->setChecked(false);
    dialog.districts()->setCurrentIndex(dialog.districts()->findText(QStringLiteral("77 | Порожній район")));
    EXPECT_EQ(dialog.DistrictCode, 77);
    EXPECT_EQ(dialog.settlements()->count(), 0);
    // With no settlements the combo is empty and cityCode is -1.
    EXPECT_EQ(dialog.selection().cityCode, -1);
}

} // namespace
} // namespace reports
