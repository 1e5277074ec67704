// The object list: the statement the filter panel makes, the rows it gives,
// and the positioning on the remembered object.

#include "ObjectBaseFixture.h"


namespace {

// Each filter switch adds its own parenthesized condition, joined by AND, and only the enabled
// ones add named parameters.
TEST(ObjectListQuery, EachFilterCombinationGivesItsConditionsAsParameters)
{
    struct Case {
        bool byDate, oneExecutor;
        const char* sql;
        QStringList params;
    };
    const Case cases[] = {
        {false, false, "select * from OBJ_VIEW", {}},
        {true, false, "select * from OBJ_VIEW WHERE (CALCULATION_DATE BETWEEN :DATE_FROM AND :DATE_TO)",
         {"DATE_FROM", "DATE_TO"}},
        {false, true, "select * from OBJ_VIEW WHERE (EXECUTER_CODE = :EXECUTER)", {"EXECUTER"}},
        {true, true,
         "select * from OBJ_VIEW WHERE (CALCULATION_DATE BETWEEN :DATE_FROM AND :DATE_TO) AND (EXECUTER_CODE = :EXECUTER)",
         {"DATE_FROM", "DATE_TO", "EXECUTER"}},
    };
    for (const Case& c : cases) {
        objectbase::ListFilter f;
        f.byDate = c.byDate;
        f.oneExecutor = c.oneExecutor;
        // The dates and the executor are filled in for every case, so the no-filter case shows
        // that values alone add no condition or parameter.
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 12, 31);
        f.executorCode = 2;
        const objectbase::ListQuery q = objectbase::buildObjectListQuery(f);
        EXPECT_EQ(q.sql, QString::fromLatin1(c.sql));
        // Both lists are sorted because only which parameters exist is checked, not the order of
        // the keys.
        QStringList keys = q.params.keys();
        keys.sort();
        QStringList expected = c.params;
        expected.sort();
        EXPECT_EQ(keys, expected) << c.sql;
    }
}

class ObjectListTest : public ObjectBaseTest {
protected:
    // The date is set by a separate update after the insert, so each row can get its own
    // calculation date.
    void dated(double id, const QDate& date, int executor)
    {
        insertObject(id, 1, QStringLiteral("1"), executor);
        exec(QStringLiteral("update OBJ set CALCULATION_DATE = :D where ID_OBJ = :ID"), {{"D", date}, {"ID", id}});
    }
    QList<double> ids()
    {
        QList<double> out;
        for (int i = 0; i < list().recordCount(); ++i)
            out << list().rowAt(i).asDouble(QStringLiteral("ID_OBJ"));
        return out;
    }
};

TEST_F(ObjectListTest, TheFilterPanelDecidesTheRowsInIdentifierOrder)
{
    // The objects are inserted as 30, 10, 20, so ascending results show that the list orders by
    // identifier. In the cases below, 20 falls out on its 2023 date, 10 falls out on executor 2,
    // and only 30 passes both filters.
    dated(30, QDate(2024, 3, 1), 1);
    dated(10, QDate(2024, 6, 1), 2);
    dated(20, QDate(2023, 6, 1), 1);
    struct Case { bool byDate, oneExecutor; QList<double> rows; };
    const Case cases[] = {
        {false, false, {10, 20, 30}},
        {true, false, {10, 30}},
        {false, true, {20, 30}}, // the administrator is executor 1
        {true, true, {30}},
    };
    for (const Case& c : cases) {
        filter.byDate = c.byDate;
        filter.oneExecutor = c.oneExecutor;
        filter.from = QDate(2024, 1, 1);
        filter.to = QDate(2024, 12, 31);
        // Reopening runs the statement again with the filter as it stands now.
        ASSERT_TRUE(objects.ReOpenViewObj());
        EXPECT_EQ(ids(), c.rows) << c.byDate << c.oneExecutor;
    }
}

TEST_F(ObjectListTest, ReopeningPositionsOnTheRememberedObjectOrTheFirstRow)
{
    for (double id : {5.0, 15.0, 25.0})
        insertObject(id);
    objects.LastActiveViewObject = 15;
    ASSERT_TRUE(objects.ReOpenViewObj());
    EXPECT_EQ(currentId(), 15.0);
    // Moving to the last row before closing makes the close remember 25 rather than 15.
    list().last();
    objects.CloseViewObj(); // remembers the current row
    EXPECT_EQ(objects.LastActiveViewObject, 25.0);
    ASSERT_TRUE(objects.ReOpenViewObj());
    EXPECT_EQ(currentId(), 25.0);
    // An identifier missing from the list makes the reopen fall back to the first row, 5.
    objects.LastActiveViewObject = 99; // no longer in the list
    ASSERT_TRUE(objects.ReOpenViewObj());
    EXPECT_EQ(currentId(), 5.0);
    // The status column shows a text label for the flag, not its number.
    EXPECT_EQ(list().field(QStringLiteral("USAGE_FLAG")).displayText(), QStringLiteral("Закритий"));
}

TEST_F(ObjectListTest, TheIndexShowsTwoDecimalsAsInTheEditor)
{
    insertObject(7);
    exec(QStringLiteral("update OBJ set MOUNT_KOEFF = 1 where ID_OBJ = 7"));
    ASSERT_TRUE(objects.ReOpenViewObj());
    const QString shown = list().field(QStringLiteral("MOUNT_KOEFF")).displayText();
    // Either decimal separator is accepted because the display follows the locale.
    EXPECT_TRUE(shown == QStringLiteral("1.00") || shown == QStringLiteral("1,00")) << shown.toStdString();
}

} // namespace
