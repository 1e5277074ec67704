// The change log: post and delete change only the cache; applyUpdates sends
// the changes in the order they were made, all or nothing; cancelUpdates
// restores the rows.

#include "DatasetTestDb.h"

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// Each test starts from ITEMS rows 1, 2 and 3, present both in the database and in a dataset keyed
// by ID.
class Apply : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        // Committing the filled rows makes them the baseline that a later tr->rollback() returns
        // to.
        tr->commit();
        ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"), QStringLiteral("Items"));
        ds->setKeyFields(QStringLiteral("ID"));
        ds->open();
    }
    QVariantList dbIds() { return idsOf(QStringLiteral("select ID from ITEMS order by ID")); }
    // Collects the first column of each row a query answers; one test also uses it for NAME.
    QVariantList idsOf(const QString& sql)
    {
        QVariantList out;
        for (const auto& r : rows(sql)) out << r.value(0);
        return out;
    }
    // An ASSERT failing here leaves only this helper, not the calling test.
    void setRow(int id, const QString& field, const QVariant& value)
    {
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), id));
        ds->edit();
        ds->setValue(field, value);
        ds->post();
    }
    std::unique_ptr<Dataset> ds;
};

TEST_F(Apply, PostAndDeleteChangeOnlyTheCacheUntilApplied)
{
    setRow(1, QStringLiteral("NAME"), QStringLiteral("Green apple"));
    ds->append();
    ds->setValue(QStringLiteral("ID"), 4);
    ds->setValue(QStringLiteral("CODE"), QStringLiteral("D-4"));
    ds->post();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    ds->remove();
    // The log holds an update of row 1, an insert of row 4 and a delete of row 2, and the database
    // is still unchanged.
    EXPECT_EQ(ds->pendingChangeCount(), 3);
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 1")), QVariant(QStringLiteral("Apple")));

    ds->applyUpdates();
    EXPECT_FALSE(ds->hasPendingChanges());
    EXPECT_EQ(dbIds(), (QVariantList{1, 3, 4}));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 1")), QVariant(QStringLiteral("Green apple")));
    EXPECT_EQ(scalar(QStringLiteral("select CODE from ITEMS where ID = 4")), QVariant(QStringLiteral("D-4")));
    // Nothing else was written: the other columns of row 1 are untouched.
    EXPECT_EQ(scalar(QStringLiteral("select QTY from ITEMS where ID = 1")), QVariant(10));
    // The layer does not commit: the owner does.
    tr->rollback();
    // The rollback removes what applyUpdates wrote, which shows the statements ran in the open
    // transaction without a commit.
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
}

TEST_F(Apply, UpdateFindsTheRowByItsOldKey)
{
    // The key itself changes. The update must find the row by its old value 3, which oldValue()
    // reports until the apply.
    setRow(3, QStringLiteral("ID"), 30);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).oldValue(), QVariant(3));
    ds->applyUpdates();
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 30}));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 30")), QVariant(QStringLiteral("Plum")));
    // Applied: the new key is now what the database holds.
    EXPECT_EQ(ds->field(QStringLiteral("ID")).oldValue(), QVariant(30));
}

TEST_F(Apply, ChangesRunInTheOrderTheyWereMade)
{
    // Each step frees the key the next one takes; any other order collides
    // with the primary key.
    setRow(2, QStringLiteral("ID"), 5);
    // Trace: 2→5 frees 2, 3→2 frees 3, and the row now keyed 5 takes 3. Row 3 (Plum) ends at ID 2
    // and row 2 (Pear) at ID 3.
    setRow(3, QStringLiteral("ID"), 2);
    setRow(5, QStringLiteral("ID"), 3);
    ds->append();
    ds->setValue(QStringLiteral("ID"), 5);
    ds->post();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 5));
    ds->remove();
    ds->append(); // inserted and deleted before the apply: never sent
    ds->setValue(QStringLiteral("ID"), 6);
    ds->post();
    ds->remove();
    // Only the three key updates remain: the new row 5 and the new row 6 were each inserted and
    // removed before the apply, so neither left an entry.
    EXPECT_EQ(ds->pendingChangeCount(), 3);
    ds->applyUpdates();
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
    EXPECT_EQ(idsOf(QStringLiteral("select NAME from ITEMS order by ID")),
              (QVariantList{QStringLiteral("Apple"), QStringLiteral("Plum"), QStringLiteral("Pear")}));
}

TEST_F(Apply, LaterChangesOfARowFoldIntoOneStatement)
{
    setRow(1, QStringLiteral("NAME"), QStringLiteral("first"));
    setRow(2, QStringLiteral("QTY"), 3);
    setRow(1, QStringLiteral("QTY"), 4);
    // The two edits of row 1 fold into one entry, so rows 1 and 2 give two entries.
    EXPECT_EQ(ds->pendingChangeCount(), 2);
    setRow(2, QStringLiteral("QTY"), 0); // back to what the database holds
    // Setting row 2 back to the database's value drops its entry, and its status returns to
    // Unchanged.
    EXPECT_EQ(ds->pendingChangeCount(), 1);
    EXPECT_EQ(ds->rowStatus(ds->currentRowId()), RowStatus::Unchanged);
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 1));
    ds->remove(); // the delete finds the row by the key the database holds
    // The delete replaces row 1's pending update, so the count stays at 1.
    EXPECT_EQ(ds->pendingChangeCount(), 1);
    ds->applyUpdates();
    EXPECT_EQ(dbIds(), (QVariantList{2, 3}));
}

TEST_F(Apply, CancelUpdatesRestoresTheRows)
{
    setRow(1, QStringLiteral("NAME"), QStringLiteral("changed"));
    setRow(1, QStringLiteral("QTY"), 99);
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    ds->remove();
    ds->append();
    ds->setValue(QStringLiteral("ID"), 7);
    ds->post();
    // Cancelling brings back the deleted row 2, drops the appended row 7 and undoes both edits of
    // row 1.
    ds->cancelUpdates();
    EXPECT_FALSE(ds->hasPendingChanges());
    EXPECT_EQ(column(*ds, QStringLiteral("ID")), (QVariantList{1, 2, 3}));
    EXPECT_EQ(ds->rowAt(0).value(QStringLiteral("NAME")), QVariant(QStringLiteral("Apple")));
    EXPECT_EQ(ds->rowAt(0).value(QStringLiteral("QTY")), QVariant(10));
    EXPECT_EQ(ds->rowStatus(ds->rowAt(0).id()), RowStatus::Unchanged);
    ds->applyUpdates(); // nothing to send
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
}

TEST_F(Apply, FailedApplyKeepsItsRowsAndLogAndCanBeRetried)
{
    ds->append();
    ds->setValue(QStringLiteral("ID"), 4);
    ds->post();
    setRow(2, QStringLiteral("QTY"), -1); // the database's check refuses this
    setRow(3, QStringLiteral("NAME"), QStringLiteral("Plum, ripe"));
    ASSERT_EQ(ds->pendingChangeCount(), 3);
    try {
        ds->applyUpdates();
        FAIL() << "the check constraint should refuse QTY -1";
    } catch (const fb::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The insert that ran before the failure was undone with it.
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
    // The failure undoes only the apply's own statements. The transaction stays active, so the
    // retry below runs in it.
    EXPECT_TRUE(tr->isActive());
    EXPECT_EQ(ds->pendingChangeCount(), 3);
    // The cache keeps row 4 and the refused QTY -1, so the user can correct the value and try
    // again.
    EXPECT_EQ(column(*ds, QStringLiteral("ID")), (QVariantList{1, 2, 3, 4}));
    EXPECT_EQ(ds->rowAt(1).value(QStringLiteral("QTY")), QVariant(-1));

    // After the refused value is corrected, a second apply sends all three entries.
    setRow(2, QStringLiteral("QTY"), 1);
    ds->applyUpdates();
    EXPECT_FALSE(ds->hasPendingChanges());
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3, 4}));
    EXPECT_EQ(scalar(QStringLiteral("select QTY from ITEMS where ID = 2")), QVariant(1));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 3")), QVariant(QStringLiteral("Plum, ripe")));
}

TEST_F(Apply, DuplicateKeyFromAnotherWorkstationFailsAtTheDatabase)
{
    ds->append();
    ds->setValue(QStringLiteral("ID"), 4);
    ds->post();
    // This insert goes into the table without the dataset, so the dataset's pending insert of ID 4
    // meets the primary key.
    exec(QStringLiteral("insert into ITEMS (ID) values (4)")); // someone else took the code
    EXPECT_THROW(ds->applyUpdates(), fb::KeyViolationError);
    // A second apply fails the same way, and its error is classed as a unique-key violation.
    try {
        ds->applyUpdates();
    } catch (const fb::Error& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::UniqueKey) << e.message().toStdString();
    }
    // Both failed applies leave the single insert pending.
    EXPECT_EQ(ds->pendingChangeCount(), 1);
}

TEST_F(Apply, RowChangedBehindTheCacheIsReported)
{
    // Deleting row 3 behind the cache makes the update touch no row. The error carries the key of
    // the row it looked for.
    exec(QStringLiteral("delete from ITEMS where ID = 3"));
    setRow(3, QStringLiteral("NAME"), QStringLiteral("gone"));
    try {
        ds->applyUpdates();
        FAIL() << "an update that hits no row";
    } catch (const RowChangedError& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::Conflict);
        EXPECT_EQ(e.key().value(QStringLiteral("ID")), QVariant(3));
    }
    EXPECT_EQ(ds->pendingChangeCount(), 1);
}

TEST_F(Apply, UserTextTravelsAsParameters)
{
    // The quotes and the statement separator must reach the column as plain text, and the other
    // rows must survive.
    const QString tricky = QStringLiteral("O'Brien\"; delete from ITEMS; --");
    setRow(1, QStringLiteral("NAME"), tricky);
    ds->applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 1")), QVariant(tricky));
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
    // An update table that is not a plain table name is refused before any statement runs.
    ds->setUpdateTable(QStringLiteral("ITEMS; drop table ITEMS"));
    setRow(1, QStringLiteral("NAME"), QStringLiteral("x"));
    EXPECT_THROW(ds->applyUpdates(), fb::Error); // not a table name: refused, nothing run
    EXPECT_EQ(dbIds(), (QVariantList{1, 2, 3}));
}

TEST_F(Apply, KeyFieldsDefaultToThePrimaryKey)
{
    // No key fields are set, so the delete finds the row by the table's primary key, GROUP_ID and
    // LINE_NO. Only line (1, 2) goes.
    auto plain = makeDataset(QStringLiteral("select * from LINES"), QStringLiteral("Lines"));
    fillGroups();
    plain->open();
    ASSERT_TRUE(plain->locate({QStringLiteral("GROUP_ID"), QStringLiteral("LINE_NO")}, {1, 2}));
    plain->remove();
    plain->applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LINES")), QVariant(qlonglong(2)));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LINES where GROUP_ID = 1 and LINE_NO = 1")), QVariant(qlonglong(1)));
}

TEST_F(Apply, ComputedViewColumnsAreNotWritten)
{
    auto view = makeDataset(QStringLiteral("select * from ITEMS_VIEW order by ID"), QStringLiteral("ItemsView"));
    view->setKeyFields(QStringLiteral("ID"));
    view->open();
    // TOTAL is computed by the view; for row 1 it reads 15.0.
    EXPECT_DOUBLE_EQ(view->field(QStringLiteral("TOTAL")).asDouble(), 15.0);
    // A rule keeps the computed total up to date in the cache.
    view->edit();
    view->setValue(QStringLiteral("QTY"), 2);
    view->setValue(QStringLiteral("TOTAL"), 3.0);
    view->post();
    // Writing TOTAL fails and QTY stays 10. Once TOTAL is marked not updatable, the same pending
    // change sends only QTY.
    EXPECT_THROW(view->applyUpdates(), fb::Error); // the view refuses to write TOTAL
    EXPECT_EQ(scalar(QStringLiteral("select QTY from ITEMS where ID = 1")), QVariant(10));
    view->field(QStringLiteral("TOTAL")).setUpdatable(false);
    view->applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("select QTY from ITEMS where ID = 1")), QVariant(2));
}

TEST_F(Apply, ViewWithTriggersTakesInsertsUpdatesAndDeletes)
{
    fillGroups();
    auto view = makeDataset(QStringLiteral("select * from LINES_VIEW"), QStringLiteral("LinesView"));
    view->setKeyFields(QStringLiteral("GROUP_ID;LINE_NO"));
    // The update table is given in lower case, and the apply below still succeeds through the
    // view's triggers.
    view->setUpdateTable(QStringLiteral("lines_view"));
    view->open();
    ASSERT_TRUE(view->locate({QStringLiteral("GROUP_ID"), QStringLiteral("LINE_NO")}, {1, 1}));
    view->edit();
    view->setValue(QStringLiteral("AMOUNT"), 11.5);
    view->post();
    ASSERT_TRUE(view->locate({QStringLiteral("GROUP_ID"), QStringLiteral("LINE_NO")}, {2, 1}));
    view->remove();
    view->append();
    view->setValue(QStringLiteral("GROUP_ID"), 3);
    view->setValue(QStringLiteral("LINE_NO"), 1);
    view->setValue(QStringLiteral("LABEL"), QStringLiteral("new"));
    view->post();
    // One apply sends an update, a delete and an insert through the view; the checks read the
    // underlying LINES table.
    view->applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("select AMOUNT from LINES where GROUP_ID = 1 and LINE_NO = 1")), QVariant(11.5));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LINES where GROUP_ID = 2")), QVariant(qlonglong(0)));
    EXPECT_EQ(scalar(QStringLiteral("select LABEL from LINES where GROUP_ID = 3")), QVariant(QStringLiteral("new")));
}

TEST_F(Apply, CustomStatementsWithOldAndNewValues)
{
    // Custom statements: plain parameters take the new values, and OLD_ ones take the values the
    // database holds.
    ds->setUpdateSql(UpdateKind::Modify, QStringLiteral("update ITEMS set ID = :ID, NAME = upper(:NAME) where ID = :OLD_ID"));
    ds->setUpdateSql(UpdateKind::Insert, QStringLiteral("insert into ITEMS (ID, NAME) values (:ID, 'via ' || :NAME)"));
    ds->setUpdateSql(UpdateKind::Delete, QStringLiteral("delete from ITEMS where ID = :OLD_ID"));
    setRow(1, QStringLiteral("ID"), 10);
    // Row 1 is found by its new cache key 10; both of its changes fold into one update that finds
    // the database row by OLD_ID 1.
    setRow(10, QStringLiteral("NAME"), QStringLiteral("big"));
    ds->append();
    ds->setValue(QStringLiteral("ID"), 20);
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("custom"));
    ds->post();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    ds->remove();
    ds->applyUpdates();
    // The results show that each custom statement ran: upper() applied on update, the 'via '
    // prefix added on insert, and row 2 deleted.
    EXPECT_EQ(dbIds(), (QVariantList{3, 10, 20}));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 10")), QVariant(QStringLiteral("BIG")));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from ITEMS where ID = 20")), QVariant(QStringLiteral("via custom")));
}

} // namespace
