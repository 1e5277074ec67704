// Calculated fields (computed per row, again when the row changes) and
// lookup fields (a value found in another dataset by key).

#include "DatasetTestDb.h"

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// Each test here starts with ITEMS and GROUPS/LINES filled; the base SetUp has to run first
// because it creates the database and the transaction that fillItems and fillGroups write through.
class CalculatedLookup : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        fillGroups();
    }
};

// TOTAL is PRICE times QTY over the ITEMS rows in ID order: 1.50 * 10 = 15.0, 2.25 * 0 = 0.0, and
// NULL for Plum, whose PRICE and QTY are both empty.
TEST_F(CalculatedLookup, CalculatedFieldFollowsTheRow)
{
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    int calls = 0;
    // The lambda counts its calls through the captured reference and returns an invalid QVariant,
    // read back as NULL, when either operand is NULL.
    ds->addCalculatedField(QStringLiteral("TOTAL"), FieldType::Double, [&](const RowView& row) {
        ++calls;
        if (row.isNull(QStringLiteral("PRICE")) || row.isNull(QStringLiteral("QTY"))) return QVariant();
        return QVariant(row.asDouble(QStringLiteral("PRICE")) * row.asDouble(QStringLiteral("QTY")));
    }).setDisplayFormat(QStringLiteral("0.00"));
    ds->open();
    Field& total = ds->field(QStringLiteral("TOTAL"));
    EXPECT_TRUE(total.isReadOnly());
    EXPECT_DOUBLE_EQ(total.asDouble(), 15.0);
    // Resetting the counter lets the next two lines show that formatting the current value as
    // 15.00 does not run the lambda again.
    calls = 0;
    EXPECT_EQ(total.displayText(), QStringLiteral("15.00"));
    EXPECT_EQ(calls, 0); // the current row's values are kept until it changes
    ds->edit();
    // Changing QTY recomputes exactly once with the edited value, 1.5 * 4 = 6.0; cancel then
    // restores the stored 15.0.
    ds->setValue(QStringLiteral("QTY"), 4);
    EXPECT_DOUBLE_EQ(total.asDouble(), 6.0);
    EXPECT_EQ(calls, 1);
    ds->cancel();
    EXPECT_DOUBLE_EQ(total.asDouble(), 15.0);
    // rowAt reads rows other than the current one: index 2 is Plum, giving NULL, and index 1 is
    // Pear, giving 0.0.
    EXPECT_TRUE(ds->rowAt(2).isNull(QStringLiteral("TOTAL")));
    EXPECT_DOUBLE_EQ(ds->rowAt(1).asDouble(QStringLiteral("TOTAL")), 0.0);
    ds->edit();
    // The dataset is in Edit from the line above, yet the calculated field still refuses a direct
    // write.
    EXPECT_THROW(total.setValue(1.0), DatasetError);

    // Totals are 15, 0 and NULL; the two expected orders are exact reverses with NULL below 0, so
    // the true flag turns the TOTAL order around, and ID never has to break a tie.
    ds->setOrder({{"TOTAL", true}, {"ID"}});
    EXPECT_EQ(column(*ds, QStringLiteral("ID")), (QVariantList{1, 2, 3}));
    ds->setOrder({{"TOTAL"}, {"ID"}});
    EXPECT_EQ(column(*ds, QStringLiteral("ID")), (QVariantList{3, 2, 1}));
}

TEST_F(CalculatedLookup, CalculatedFieldHidesTheColumnOfItsName)
{
    auto ds = makeDataset(QStringLiteral("select * from LINES order by GROUP_ID, LINE_NO"));
    ds->addCalculatedField(QStringLiteral("LABEL"), FieldType::String,
                           [](const RowView& row) { return QVariant(QStringLiteral("line %1").arg(row.asInt(QStringLiteral("LINE_NO")))); });
    ds->open();
    EXPECT_EQ(ds->field(QStringLiteral("LABEL")).kind(), Field::Kind::Calculated);
    EXPECT_EQ(ds->value(QStringLiteral("LABEL")), QVariant(QStringLiteral("line 1")));
}

// GROUP_TITLE matches each line's GROUP_ID against GROUPS.GROUP_ID and returns TITLE; lines in
// order (1,1), (1,2), (2,1) give First, First, Second, and CAPTION joins that title with the
// stored LABEL.
TEST_F(CalculatedLookup, LookupFieldReadsTheOtherDataset)
{
    auto groups = makeDataset(QStringLiteral("select * from GROUPS"), QStringLiteral("Groups"));
    groups->open();
    auto lines = makeDataset(QStringLiteral("select * from LINES order by GROUP_ID, LINE_NO"), QStringLiteral("Lines"));
    // The lookup field is added before open and takes its String type from TITLE, as checked once
    // lines is open.
    lines->addLookupField(QStringLiteral("GROUP_TITLE"), {QStringLiteral("GROUP_ID")}, groups.get(), {QStringLiteral("GROUP_ID")},
                          QStringLiteral("TITLE"));
    int calls = 0;
    lines->addCalculatedField(QStringLiteral("CAPTION"), FieldType::String, [&](const RowView& row) {
        ++calls;
        return QVariant(row.asString(QStringLiteral("GROUP_TITLE")) + QLatin1Char('/') + row.asString(QStringLiteral("LABEL")));
    });
    lines->open();
    EXPECT_EQ(lines->field(QStringLiteral("GROUP_TITLE")).type(), FieldType::String);
    EXPECT_EQ(column(*lines, QStringLiteral("GROUP_TITLE")),
              (QVariantList{QStringLiteral("First"), QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_EQ(lines->value(QStringLiteral("CAPTION")), QVariant(QStringLiteral("First/g1 l1")));

    // The other side changes: the lookup and what was computed from it follow.
    ASSERT_TRUE(groups->locate(QStringLiteral("GROUP_ID"), 1));
    // The rename is posted on group 1, the group of the current line, and both the lookup and the
    // CAPTION built on it read the new title without lines being reopened.
    groups->edit();
    groups->setValue(QStringLiteral("TITLE"), QStringLiteral("Renamed"));
    groups->post();
    EXPECT_EQ(lines->value(QStringLiteral("GROUP_TITLE")), QVariant(QStringLiteral("Renamed")));
    EXPECT_EQ(lines->value(QStringLiteral("CAPTION")), QVariant(QStringLiteral("Renamed/g1 l1")));

    // A key the other side lacks gives NULL.
    lines->edit();
    // No group 42 exists, so the lookup reads NULL while the edit is open, and a lookup field
    // refuses writes just as a calculated one does.
    lines->setValue(QStringLiteral("GROUP_ID"), 42);
    EXPECT_TRUE(lines->field(QStringLiteral("GROUP_TITLE")).isNull());
    EXPECT_THROW(lines->setValue(QStringLiteral("GROUP_TITLE"), QStringLiteral("x")), DatasetError);
    lines->cancel();
    // With the other dataset closed, the lookup finds nothing and reads NULL even for a line whose
    // group exists.
    groups->close();
    EXPECT_TRUE(lines->field(QStringLiteral("GROUP_TITLE")).isNull());
}

// A lookup's displayText goes through the source field's display function, called with the matched
// ITEMS row: line (1,1) has LINE_NO 1, which matches item 1 with PRICE 1.5 and NAME Apple.
TEST_F(CalculatedLookup, LookupShowsTheOtherFieldsText)
{
    auto items = makeDataset(QStringLiteral("select * from ITEMS"), QStringLiteral("Items"));
    items->open();
    bool withNames = false;
    // The coefficient shown with its period's name while a setting is on.
    items->field(QStringLiteral("PRICE")).setDisplayFunction([&](const Field& f, const RowView& row) {
        // row is the ITEMS row the lookup matched, so NAME resolves there even though LINES has no
        // NAME column; with no display format the number comes out as 1.5.
        const QString number = f.formatValue(row.value(f));
        return withNames ? row.asString(QStringLiteral("NAME")) + QStringLiteral("     ") + number : number;
    });
    auto lines = makeDataset(QStringLiteral("select * from LINES order by GROUP_ID, LINE_NO"), QStringLiteral("Lines"));
    lines->addLookupField(QStringLiteral("ITEM_PRICE"), {QStringLiteral("LINE_NO")}, items.get(), {QStringLiteral("ID")},
                          QStringLiteral("PRICE"));
    lines->open();
    EXPECT_EQ(lines->field(QStringLiteral("ITEM_PRICE")).displayText(), QStringLiteral("1.5"));
    // withNames is captured by reference, so flipping it changes the very next displayText: Apple,
    // five spaces, then 1.5.
    withNames = true;
    EXPECT_EQ(lines->field(QStringLiteral("ITEM_PRICE")).displayText(), QStringLiteral("Apple     1.5"));
    // The second line has LINE_NO 2, so the lookup moves to item 2 and reads 2.25.
    lines->next();
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("ITEM_PRICE")).asDouble(), 2.25);
}

// The filter leaves only item 1 visible, yet lookup still finds Plum and Pear, and a missing ID 9
// gives an invalid QVariant.
TEST_F(CalculatedLookup, LookupWithoutMovingTheOtherDataset)
{
    auto items = makeDataset(QStringLiteral("select * from ITEMS order by ID"), QStringLiteral("Items"));
    items->open();
    items->setFilter([](const RowView& row) { return row.asInt(QStringLiteral("ID")) == 1; });
    // Lookups ignore filter and position, as a second cursor would.
    EXPECT_EQ(items->lookup({QStringLiteral("CODE")}, {QStringLiteral("C-3")}, QStringLiteral("NAME")), QVariant(QStringLiteral("Plum")));
    // The key is given as the text 2 and still matches the integer ID 2.
    EXPECT_EQ(items->lookup({QStringLiteral("ID")}, {QStringLiteral("2")}, QStringLiteral("NAME")), QVariant(QStringLiteral("Pear")));
    EXPECT_FALSE(items->lookup({QStringLiteral("ID")}, {9}, QStringLiteral("NAME")).isValid());
    // Position and the filtered count stay as they were: row 0 of one visible row.
    EXPECT_EQ(items->recNo(), 0);
    EXPECT_EQ(items->recordCount(), 1);
}

} // namespace

namespace {

// groups.reset() destroys the source dataset while lines still refers to it; the lookup then reads
// NULL and shows empty text instead of the First it read before.
TEST_F(CalculatedLookup, LookupDatasetGoneReadsNull)
{
    auto groups = makeDataset(QStringLiteral("select * from GROUPS"), QStringLiteral("Groups"));
    groups->open();
    auto lines = makeDataset(QStringLiteral("select * from LINES order by GROUP_ID, LINE_NO"), QStringLiteral("Lines"));
    lines->addLookupField(QStringLiteral("GROUP_TITLE"), {QStringLiteral("GROUP_ID")}, groups.get(), {QStringLiteral("GROUP_ID")},
                          QStringLiteral("TITLE"));
    lines->open();
    EXPECT_EQ(lines->value(QStringLiteral("GROUP_TITLE")), QVariant(QStringLiteral("First")));
    groups.reset();
    EXPECT_TRUE(lines->field(QStringLiteral("GROUP_TITLE")).isNull());
    EXPECT_TRUE(lines->field(QStringLiteral("GROUP_TITLE")).displayText().isEmpty());
}

} // namespace
