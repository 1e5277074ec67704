// Rows changed elsewhere since they were read are refused, and a unit of
// work writes several datasets with one commit or leaves them all pending.
// "Elsewhere" is a second transaction on the same database, committed, as
// another workstation's would be.

#include "DatasetTestDb.h"

#include "platform/dataset/UnitOfWork.h"

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// Fixture with two open datasets, Items and Lines. These names are what RowChangedError reports.
class UnitOfWorkTest : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        fillGroups();
        // Commits the filled rows so that the separate transactions used by elsewhere() and
        // committed() can see them.
        tr->commit();
        items = makeDataset(QStringLiteral("select * from ITEMS order by ID"), QStringLiteral("Items"));
        items->open();
        lines = makeDataset(QStringLiteral("select * from LINES order by GROUP_ID, LINE_NO"), QStringLiteral("Lines"));
        lines->open();
    }
    // Commits a statement in a transaction of its own.
    void elsewhere(const QString& sql)
    {
        // A transaction of its own on the same attachment, committed at once. Its change is
        // already in the database when this dataset applies its own changes.
        fb::Transaction other(attachment);
        other.start();
        fb::execute(other, sql);
        other.commit();
    }
    QVariant committed(const QString& sql)
    {
        // A fresh transaction sees only committed data, so tr's unapplied or uncommitted work
        // never shows up here.
        fb::Transaction other(attachment);
        other.start();
        const QVariant v = fb::selectValue(other, sql);
        other.commit();
        return v;
    }
    // An ASSERT failure here only returns from this helper; the calling test goes on.
    void setItem(int id, const QString& field, const QVariant& value)
    {
        ASSERT_TRUE(items->locate(QStringLiteral("ID"), id));
        items->edit();
        items->setValue(field, value);
        items->post();
    }
    std::unique_ptr<Dataset> items, lines;
};

TEST_F(UnitOfWorkTest, ARowChangedElsewhereIsRefusedAndNothingWritten)
{
    struct Case {
        const char* what;
        const char* other;  // committed elsewhere after the read; empty: nothing
        bool deleteHere;    // this dataset deletes the row instead of editing it
        bool refused;
    };
    const Case cases[] = {
        {"another column changed", "update ITEMS set PRICE = 9.99 where ID = 1", false, true},
        {"a NULL filled in", "update ITEMS set QTY = 4 where ID = 3", false, true},
        {"the row deleted", "delete from ITEMS where ID = 1", false, true},
        {"changed, then deleted here", "update ITEMS set CODE = 'X' where ID = 1", true, true},
        {"another row changed", "update ITEMS set PRICE = 7 where ID = 2", false, false},
        {"nothing changed, NULLs in the row", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two cases about NULLs use row 3, whose QTY starts NULL; the others use row 1. For
        // example, "a NULL filled in" contains "ID = 3", so it picks 3.
        const int id = QByteArray(c.other).contains("ID = 3") || QByteArray(c.what).contains("NULLs") ? 3 : 1;
        // Rereads the rows before the other change, so the dataset's copy of the row is stale when
        // it applies.
        items->refresh();
        if (*c.other) elsewhere(QString::fromLatin1(c.other));
        // Read after the other commit, so a refused apply must leave exactly this name.
        const QVariant nameBefore = committed(QStringLiteral("select NAME from ITEMS where ID = %1").arg(id));
        if (c.deleteHere) {
            ASSERT_TRUE(items->locate(QStringLiteral("ID"), id));
            items->remove();
        } else {
            setItem(id, QStringLiteral("NAME"), QStringLiteral("Renamed"));
        }
        if (c.refused) {
            try {
                items->applyUpdates();
                ADD_FAILURE() << "applied over a changed row";
            } catch (const RowChangedError& e) {
                EXPECT_EQ(e.datasetName(), QStringLiteral("Items"));
                EXPECT_EQ(e.key().value(QStringLiteral("ID")).toInt(), id);
                EXPECT_TRUE(e.message().contains(QStringLiteral("changed by another user")));
            }
            // A refused apply keeps its changes pending. Committing tr then shows that nothing of
            // them was written.
            EXPECT_TRUE(items->hasPendingChanges());
            tr->commit();
            EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = %1").arg(id)), nameBefore);
            // Drops the refused changes so the next case starts with none pending.
            items->cancelUpdates();
        } else {
            EXPECT_NO_THROW(items->applyUpdates());
            tr->commit();
            EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = %1").arg(id)).toString(),
                      QStringLiteral("Renamed"));
        }
        // Back to the first rows for the next case.
        elsewhere(QStringLiteral("update or insert into ITEMS (ID, CODE, NAME, PRICE, QTY) values (1, 'A-1', 'Apple', 1.50, 10) matching (ID)"));
        // Puts row 3 back to its NULL QTY for the cases that rely on it.
        elsewhere(QStringLiteral("update ITEMS set NAME = 'Plum', QTY = null where ID = 3"));
    }
}

TEST_F(UnitOfWorkTest, TheCheckCanBeSwitchedOffForADataset)
{
    items->setCheckRowsOnApply(false);
    elsewhere(QStringLiteral("update ITEMS set PRICE = 9.99 where ID = 1"));
    setItem(1, QStringLiteral("NAME"), QStringLiteral("Renamed"));
    EXPECT_NO_THROW(items->applyUpdates());
    tr->commit();
    EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = 1")).toString(), QStringLiteral("Renamed"));
    // With the check off the apply still succeeds, and the price set elsewhere survives, so only
    // the edited column was written.
    EXPECT_EQ(committed(QStringLiteral("select PRICE from ITEMS where ID = 1")).toDouble(), 9.99);
}

TEST_F(UnitOfWorkTest, OneCommitWritesEveryDatasetOrNoneAndTheChangesStayPending)
{
    setItem(2, QStringLiteral("NAME"), QStringLiteral("Quince"));
    ASSERT_TRUE(lines->locate(QStringList{QStringLiteral("GROUP_ID"), QStringLiteral("LINE_NO")}, QVariantList{1, 2}));
    lines->edit();
    lines->setValue(QStringLiteral("AMOUNT"), 25.0);
    lines->post();
    elsewhere(QStringLiteral("update LINES set LABEL = 'moved' where GROUP_ID = 1 and LINE_NO = 2"));

    {
        UnitOfWork work(*tr);
        work.apply(*items); // goes through
        // Lines is refused because its row changed elsewhere. Leaving the block without commit
        // undoes the items write too.
        EXPECT_THROW(work.apply(*lines), RowChangedError);
        // Leaving without commit: rolled back.
    }
    EXPECT_TRUE(items->hasPendingChanges()) << "an applied dataset keeps its changes until the commit";
    EXPECT_TRUE(lines->hasPendingChanges());
    tr->commit();
    // The refused unit wrote nothing, so row 2 still has its old name.
    EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = 2")).toString(), QStringLiteral("Pear"));

    // The user drops the stale line and saves again.
    lines->cancelUpdates();
    // Rereads the lines so their copy matches the row changed elsewhere.
    lines->refresh();
    {
        UnitOfWork work(*tr);
        work.apply(*items);
        work.apply(*lines); // nothing pending: nothing to do
        EXPECT_TRUE(items->hasPendingChanges()) << "pending until the commit";
        work.commit();
    }
    // Only the commit clears the pending changes of each applied dataset.
    EXPECT_FALSE(items->hasPendingChanges());
    EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = 2")).toString(), QStringLiteral("Quince"));
    // Applied means the cache is what the database holds: a later edit saves.
    setItem(2, QStringLiteral("NAME"), QStringLiteral("Medlar"));
    UnitOfWork again(*tr);
    again.apply(*items);
    again.commit();
    EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = 2")).toString(), QStringLiteral("Medlar"));
}

TEST_F(UnitOfWorkTest, AnInnerUnitJoinsTheOuterOne)
{
    setItem(1, QStringLiteral("NAME"), QStringLiteral("Inner"));
    {
        UnitOfWork outer(*tr);
        outer.execute(QStringLiteral("update GROUPS set TITLE = 'Outer' where GROUP_ID = 1"));
        {
            UnitOfWork inner(*tr);
            // A unit started while another is open on the same transaction nests inside it.
            EXPECT_TRUE(inner.isNested());
            inner.apply(*items);
            inner.commit(); // hands over, commits nothing
        }
        EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = 1")).toString(), QStringLiteral("Apple"));
        EXPECT_TRUE(items->hasPendingChanges());
        // The outer rollback undoes both its own statement and the inner unit's apply.
        outer.rollback();
    }
    EXPECT_TRUE(items->hasPendingChanges());
    // After the rollback the items changes are pending again and no longer marked as sent.
    EXPECT_FALSE(items->isSent());
    tr->commit();
    EXPECT_EQ(committed(QStringLiteral("select TITLE from GROUPS where GROUP_ID = 1")).toString(), QStringLiteral("First"));
    {
        UnitOfWork outer(*tr);
        {
            UnitOfWork inner(*tr);
            inner.apply(*items);
            inner.commit();
        }
        // The outer commit is what writes the inner unit's apply.
        outer.commit();
    }
    EXPECT_FALSE(items->hasPendingChanges());
    EXPECT_EQ(committed(QStringLiteral("select NAME from ITEMS where ID = 1")).toString(), QStringLiteral("Inner"));
}

TEST_F(UnitOfWorkTest, NoChangeIsPostedWhileItsSendWaitsForTheCommit)
{
    setItem(1, QStringLiteral("NAME"), QStringLiteral("Sent"));
    UnitOfWork work(*tr);
    work.apply(*items);
    ASSERT_TRUE(items->locate(QStringLiteral("ID"), 2));
    items->edit();
    items->setValue(QStringLiteral("NAME"), QStringLiteral("Too late"));
    // Items has sent its changes and waits for the commit, so a new post is refused. The unit ends
    // uncommitted, which rolls it back.
    EXPECT_THROW(items->post(), DatasetError);
    items->cancel();
}

} // namespace
