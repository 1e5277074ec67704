// Master-detail links: a local range that follows the master without the
// server, and a requery with parameters named like the detail fields.

#include "DatasetTestDb.h"

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

class MasterDetail : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillGroups();
        // The master is left closed so that each test can link its detail first; opening the
        // master then opens the detail with it.
        master = makeDataset(QStringLiteral("select * from GROUPS order by GROUP_ID"), QStringLiteral("Groups"));
    }
    // LINE_NO of each row the detail shows at this moment.
    QVariantList lineNumbers() const { return column(*detail, QStringLiteral("LINE_NO")); }
    // detail is declared after master, so it is destroyed first and never outlives the dataset it
    // is linked to.
    std::unique_ptr<Dataset> master, detail;
};

TEST_F(MasterDetail, LocalRangeFollowsTheMasterWithoutTheServer)
{
    detail = makeDataset(QStringLiteral("select * from LINES"), QStringLiteral("Lines"));
    detail->setOrder(orderBy(QStringLiteral("LINE_NO")));
    // LocalRange loads every line once and shows only the rows whose GROUP_ID equals the master's
    // current GROUP_ID.
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"), MasterMode::LocalRange);
    int detailScrolls = 0;
    detail->on(Event::AfterScroll, [&](Dataset&) { ++detailScrolls; });
    master->open();
    ASSERT_TRUE(detail->isOpen()); // opened with its master
    EXPECT_EQ(lineNumbers(), (QVariantList{1, 2}));
    // The detail is left on its last row, so the next master move must bring it back to the first.
    detail->last();

    exec(QStringLiteral("insert into LINES values (2, 2, 40.0, 'added later')"));
    detailScrolls = 0;
    master->next();
    EXPECT_EQ(lineNumbers(), (QVariantList{1})); // the cached rows: no query was run
    EXPECT_EQ(detail->recNo(), 0);
    // One master move costs exactly one AfterScroll on the detail.
    EXPECT_EQ(detailScrolls, 1);
    master->next();
    EXPECT_TRUE(detail->isEmpty());
    master->first();
    EXPECT_EQ(lineNumbers(), (QVariantList{1, 2}));

    detail->clearMaster();
    // With the link gone the detail shows all three cached rows, still without the row inserted
    // after opening.
    EXPECT_EQ(detail->recordCount(), 3);
    master->close();
    // The detail no longer opens or closes with the master once the link is cleared.
    EXPECT_TRUE(detail->isOpen()); // no longer its master's
}

TEST_F(MasterDetail, HeldDetailsStayUntilTheHoldEndsThenFollowOnce)
{
    detail = makeDataset(QStringLiteral("select * from LINES"), QStringLiteral("Lines"));
    detail->setOrder(orderBy(QStringLiteral("LINE_NO")));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"));
    master->open();
    int detailScrolls = 0;
    detail->on(Event::AfterScroll, [&](Dataset&) { ++detailScrolls; });
    {
        // Holds nest: the details follow only when the outer hold ends, however many times the
        // master moved in between.
        DetailsHold outer(*master);
        {
            DetailsHold inner(*master);
            master->next();
            master->next();
        }
        EXPECT_EQ(lineNumbers(), (QVariantList{1, 2})) << "still group 1's rows while held";
        EXPECT_EQ(detailScrolls, 0);
    }
    // After two moves the master is on group 3, and the details follow it once, in a single
    // AfterScroll.
    EXPECT_TRUE(detail->isEmpty()) << "group 3 has no lines";
    EXPECT_EQ(detailScrolls, 1);

    // Back on the row the details showed: nothing happens to them.
    master->first();
    detail->last();
    detailScrolls = 0;
    {
        // The master leaves and returns inside the hold, ending on the row the details already
        // show, so the detail keeps its row 1 and no scroll fires.
        DetailsHold hold(*master);
        master->next();
        master->first();
    }
    EXPECT_EQ(detail->recNo(), 1);
    EXPECT_EQ(detailScrolls, 0);
}

TEST_F(MasterDetail, RequeryReopensWithTheMastersValues)
{
    detail = makeDataset(QStringLiteral("select * from LINES where GROUP_ID = :GROUP_ID order by LINE_NO"), QStringLiteral("Lines"));
    // Requery runs the query again on each master move, filling :GROUP_ID from the master's
    // GROUP_ID.
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"), MasterMode::Requery);
    master->open();
    EXPECT_EQ(lineNumbers(), (QVariantList{1, 2}));
    exec(QStringLiteral("insert into LINES values (2, 2, 40.0, 'added later')"));
    master->next();
    // The row inserted above now appears, because group 2 was read from the server again.
    EXPECT_EQ(lineNumbers(), (QVariantList{1, 2})); // read again for group 2
    EXPECT_EQ(detail->field(QStringLiteral("LABEL")).asString(), QStringLiteral("g2 l1"));
    master->next();
    EXPECT_TRUE(detail->isEmpty());
    master->close();
    // A detail in Requery mode closes when its master closes.
    EXPECT_FALSE(detail->isOpen());
}

TEST_F(MasterDetail, RequeryFromASelectableProcedure)
{
    // The procedure's parameter is named like the detail field it filters.
    detail = makeDataset(QStringLiteral("select * from LINES_OF(:GROUP_ID)"), QStringLiteral("Lines"));
    // A procedure's parameter is filled from the master the same way as a parameter in a where
    // clause.
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"), MasterMode::Requery);
    master->open();
    EXPECT_EQ(column(*detail, QStringLiteral("AMOUNT")), (QVariantList{10.0, 20.0}));
    master->next();
    EXPECT_EQ(column(*detail, QStringLiteral("AMOUNT")), (QVariantList{30.0}));
}

// The insert test runs in both modes, so filling the key must not depend on how rows are fetched.
class InsertFillsLinks : public MasterDetail, public ::testing::WithParamInterface<MasterMode> {};

TEST_P(InsertFillsLinks, NewDetailRowTakesTheMastersKey)
{
    const bool requery = GetParam() == MasterMode::Requery;
    detail = makeDataset(requery ? QStringLiteral("select * from LINES where GROUP_ID = :GROUP_ID") : QStringLiteral("select * from LINES"),
                         QStringLiteral("Lines"));
    detail->setKeyFields(QStringLiteral("GROUP_ID;LINE_NO"));
    detail->setOrder(orderBy(QStringLiteral("LINE_NO")));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"), GetParam());
    QVariant seenInNewRecord;
    // The handler records that the link field is already filled when OnNewRecord runs; the row
    // being appended is counted, so group 2 with one line gives LINE_NO 2.
    detail->on(Event::OnNewRecord, [&](Dataset& d) {
        seenInNewRecord = d.value(QStringLiteral("GROUP_ID"));
        d.setValue(QStringLiteral("LINE_NO"), d.recordCount());
    });
    master->open();
    master->next(); // group 2
    detail->append();
    EXPECT_EQ(seenInNewRecord, QVariant(2));
    EXPECT_EQ(detail->value(QStringLiteral("GROUP_ID")), QVariant(2));
    detail->setValue(QStringLiteral("AMOUNT"), 5.0);
    detail->post();
    EXPECT_EQ(lineNumbers(), (QVariantList{1, 2}));
    detail->applyUpdates();
    // count(*) comes back as a 64-bit integer, hence qlonglong; a count of two means the appended
    // row was written with GROUP_ID 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LINES where GROUP_ID = 2")), QVariant(qlonglong(2)));
}

INSTANTIATE_TEST_SUITE_P(Modes, InsertFillsLinks, ::testing::Values(MasterMode::LocalRange, MasterMode::Requery));

TEST_F(MasterDetail, LinkOnTwoFieldsWithAliases)
{
    auto lines = makeDataset(QStringLiteral("select * from LINES order by GROUP_ID, LINE_NO"), QStringLiteral("Lines"));
    // The detail names the key columns differently, as "CODE AS CITY_CODE" does.
    detail = makeDataset(QStringLiteral("select GROUP_ID as G, LINE_NO as L, LABEL from LINES"), QStringLiteral("Aliased"));
    // Several link fields are separated by semicolons and paired by position: GROUP_ID to G,
    // LINE_NO to L. The master is the LINES dataset itself.
    detail->setMaster(lines.get(), QStringLiteral("GROUP_ID;LINE_NO"), QStringLiteral("G;L"));
    lines->open();
    lines->next();
    ASSERT_EQ(detail->recordCount(), 1);
    EXPECT_EQ(detail->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("g1 l2")));
    // A new row takes both key values from the master under the detail's own names.
    detail->insert();
    EXPECT_EQ(detail->value(QStringLiteral("G")), QVariant(1));
    EXPECT_EQ(detail->value(QStringLiteral("L")), QVariant(2));
    detail->cancel();
    // The detail's key fields map to the table's own column names when written.
    detail->setKeyFields(QStringLiteral("G;L"));
    detail->edit();
    detail->setValue(QStringLiteral("LABEL"), QStringLiteral("renamed"));
    detail->post();
    detail->applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("select LABEL from LINES where GROUP_ID = 1 and LINE_NO = 2")), QVariant(QStringLiteral("renamed")));
}

TEST_F(MasterDetail, MasterMovePostsTheDetailsEdit)
{
    detail = makeDataset(QStringLiteral("select * from LINES"), QStringLiteral("Lines"));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"));
    master->open();
    detail->edit();
    detail->setValue(QStringLiteral("LABEL"), QStringLiteral("edited"));
    // Moving the master posts the detail's open edit; the change stays pending and is not sent to
    // the server.
    master->next();
    EXPECT_EQ(detail->state(), State::Browse);
    EXPECT_EQ(detail->pendingChangeCount(), 1);
    master->prior();
    // Back on group 1 the pending edit is shown, so the cached change survives the detail
    // following the master.
    EXPECT_EQ(detail->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("edited")));
}

TEST_F(MasterDetail, RequeriedDetailWithPendingChangesHoldsTheMaster)
{
    detail = makeDataset(QStringLiteral("select * from LINES where GROUP_ID = :GROUP_ID"), QStringLiteral("Lines"));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"), MasterMode::Requery);
    master->open();
    detail->edit();
    detail->setValue(QStringLiteral("LABEL"), QStringLiteral("unsent"));
    detail->post();
    // While a requeried detail holds posted changes not yet applied, a master move throws
    // DatasetError and the master stays on row 0.
    EXPECT_THROW(master->next(), DatasetError);
    EXPECT_EQ(master->recNo(), 0);
    EXPECT_EQ(detail->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("unsent")));
    detail->applyUpdates();
    // Once the changes are applied, the master can move again.
    master->next();
    EXPECT_EQ(master->recNo(), 1);
}

TEST_F(MasterDetail, NewMasterRowHasNoDetails)
{
    detail = makeDataset(QStringLiteral("select * from LINES"), QStringLiteral("Lines"));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"));
    master->open();
    master->append();
    // A master row being appended shows no details, even after its key is typed, while it is not
    // posted.
    EXPECT_TRUE(detail->isEmpty());
    master->setValue(QStringLiteral("GROUP_ID"), 1); // the key typed: still not posted
    master->cancel();
    // Cancelling the append leaves the master on its last group, which has no lines.
    EXPECT_TRUE(detail->isEmpty()); // back on the last group, which has no lines
    master->first();
    EXPECT_EQ(detail->recordCount(), 2);
}

TEST_F(MasterDetail, DetailsOfDetailsFollow)
{
    detail = makeDataset(QStringLiteral("select * from LINES order by LINE_NO"), QStringLiteral("Lines"));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"));
    auto third = makeDataset(QStringLiteral("select GROUP_ID, LINE_NO, LABEL from LINES"), QStringLiteral("Third"));
    // The detail is itself a master: one master move refreshes the detail, which then refreshes
    // the third dataset.
    third->setMaster(detail.get(), QStringLiteral("GROUP_ID;LINE_NO"), QStringLiteral("GROUP_ID;LINE_NO"));
    master->open();
    ASSERT_TRUE(third->isOpen());
    EXPECT_EQ(third->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("g1 l1")));
    detail->next();
    EXPECT_EQ(third->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("g1 l2")));
    master->next();
    EXPECT_EQ(third->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("g2 l1")));
    master->next();
    // Group 3 has no lines, so the detail is empty and the third dataset is empty with it.
    EXPECT_TRUE(third->isEmpty());
}

} // namespace
