// Local order on several fields, filter and range; all without the locale.

#include "DatasetTestDb.h"

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// Eight ITEMS rows with names and quantities chosen for ties, NULLs, case pairs and Cyrillic; the
// dataset opens without an order.
class OrderFilter : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        // Codes in Cyrillic and Latin, mixed case, with NULLs; numbers with
        // NULLs and ties.
        const char* rows[][3] = {
            {"1", "'Іван'", "10"},  {"2", "'андрій'", "9"}, {"3", "'Андрій'", "NULL"}, {"4", "NULL", "10"},
            {"5", "'Єва'", "2"},    {"6", "'ґанок'", "9"},  {"7", "'Zed'", "100"},      {"8", "'abc'", "NULL"},
        };
        // Each NAME entry is an SQL literal with its quotes, or NULL, so it goes into the
        // statement as it stands.
        for (const auto& r : rows)
            exec(QStringLiteral("insert into ITEMS (ID, NAME, QTY) values (%1, %2, %3)")
                     .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])));
        ds = makeDataset(QStringLiteral("select * from ITEMS"));
        ds->open();
    }
    // IDs of the rows as the dataset shows them now, after order, filter and range.
    QVariantList ids() const { return column(*ds, QStringLiteral("ID")); }
    std::unique_ptr<Dataset> ds;
};

// name becomes the test's name through the generator lambda below; each order field carries
// optional descending and case-insensitive flags.
struct OrderCase {
    const char* name;
    Order order;
    QVariantList expectedIds;
};

class OrderCases : public OrderFilter, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderCases, SortsByTheFields)
{
    ds->setOrder(GetParam().order);
    // Ties keep arrival order in both directions: QTY is NULL for 3 and 8, 9 for 2 and 6, 10 for 1
    // and 4, so ascending gives 3, 8, 5, 2, 6, 1, 4, 7 and descending gives 7, 1, 4, 2, 6, 5, 3,
    // 8. In TwoFields, NAME descending splits the tie at 9, ґ (U+0491) before а (U+0430), so 6
    // comes before 2.
    EXPECT_EQ(ids(), GetParam().expectedIds);
}

// QString::compare orders by UTF-16 code: Latin capitals, Latin small,
// then Є (U+0404), І (U+0406), А (U+0410), а (U+0430), ґ (U+0491);
// ignoring case it compares the small letters: а (U+0430), є (U+0454),
// і (U+0456), ґ (U+0491).
INSTANTIATE_TEST_SUITE_P(
    Orders, OrderCases,
    ::testing::Values(
        OrderCase{"NumbersNullsFirst", {{"QTY"}}, {3, 8, 5, 2, 6, 1, 4, 7}},
        OrderCase{"NumbersDescendingNullsLast", {{"QTY", true}}, {7, 1, 4, 2, 6, 5, 3, 8}},
        OrderCase{"TextCaseSensitive", {{"NAME"}}, {4, 7, 8, 5, 1, 3, 2, 6}},
        OrderCase{"TextCaseInsensitive", {{"NAME", false, true}}, {4, 8, 7, 2, 3, 5, 1, 6}},
        OrderCase{"TwoFields", {{"QTY"}, {"NAME", true}}, {3, 8, 5, 6, 2, 1, 4, 7}},
        OrderCase{"TwoFieldsCaseInsensitiveTie", {{"NAME", false, true}, {"ID", true}}, {4, 8, 7, 3, 2, 5, 1, 6}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(OrderFilter, OrderKeepsTheCurrentRowAndFollowsPosts)
{
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 5));
    ds->setOrder(orderBy(QStringLiteral("QTY;ID")));
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 5);
    // Ordered by QTY then ID, ID 5 with QTY 2 follows the two NULLs at row 2, and the new order
    // keeps it current.
    EXPECT_EQ(ds->recNo(), 2);
    ds->edit();
    ds->field(QStringLiteral("QTY")).setValue(50); // moves between 10 and 100
    ds->post();
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 5);
    // QTY 50 sorts after the four rows holding 9 or 10 and before 100, so ID 5 moves to row 6 and
    // stays current.
    EXPECT_EQ(ds->recNo(), 6);
    EXPECT_EQ(ids(), (QVariantList{3, 8, 2, 6, 1, 4, 5, 7}));
    ds->append();
    ds->field(QStringLiteral("ID")).setValue(9);
    ds->field(QStringLiteral("QTY")).setValue(1);
    ds->post();
    // The appended row with QTY 1 sorts right after the two NULLs, and the post leaves it current
    // at row 2.
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 9);
}

TEST_F(OrderFilter, NamedOrdersSwitchByName)
{
    // Orders are stored under names and applied by setOrderName; an unknown name throws
    // DatasetError.
    ds->defineOrder(QStringLiteral("Streets_IDX1_Code"), orderBy(QStringLiteral("ID")));
    ds->defineOrder(QStringLiteral("Streets_IDX1_Name"), {{"NAME", false, true}, {"ID"}});
    ds->setOrderName(QStringLiteral("Streets_IDX1_Name"));
    EXPECT_EQ(ds->orderName(), QStringLiteral("Streets_IDX1_Name"));
    // Ignoring case, the NULL NAME of ID 4 sorts first.
    EXPECT_EQ(ids().first(), QVariant(4));
    ds->setOrderName(QStringLiteral("Streets_IDX1_Code"));
    EXPECT_EQ(ids(), (QVariantList{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_THROW(ds->setOrderName(QStringLiteral("missing")), DatasetError);
}

TEST_F(OrderFilter, OrderOnAClientFieldWrittenByTheProgram)
{
    ds->close();
    ds->addInternalField(QStringLiteral("DELTA_V"), FieldType::Double);
    ds->open();
    for (ds->first(); !ds->eof(); ds->next())
        ds->field(QStringLiteral("DELTA_V")).setValue(std::abs(5.0 - ds->field(QStringLiteral("ID")).asDouble()));
    ds->setOrder({{"DELTA_V"}, {"ID"}});
    EXPECT_EQ(ids(), (QVariantList{5, 4, 6, 3, 7, 2, 8, 1}));
    // Writing an internal field leaves no pending change.
    EXPECT_FALSE(ds->hasPendingChanges());
}

TEST_F(OrderFilter, FilterIsAPredicateThatCanBeSwitchedOff)
{
    ds->setOrder(orderBy(QStringLiteral("ID")));
    // Row 5 in ID order is ID 6.
    ds->moveTo(5); // ID 6
    int scrolls = 0;
    ds->on(Event::AfterScroll, [&](Dataset&) { ++scrolls; });
    // What "NAME like '%а%'" asks, case-insensitive, without any text of SQL.
    const QString typed = QString::fromUtf8("А");
    // The Cyrillic А matched ignoring case finds Іван, both Андрій rows, Єва and ґанок, but not
    // the Latin a of "abc".
    ds->setFilter([typed](const RowView& row) { return row.asString(QStringLiteral("NAME")).contains(typed, Qt::CaseInsensitive); });
    EXPECT_TRUE(ds->isFiltered());
    EXPECT_EQ(ids(), (QVariantList{1, 2, 3, 5, 6}));
    // The current row, ID 6, passes the filter, so it stays current and no AfterScroll fires.
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 6); // still shown: kept
    EXPECT_EQ(scrolls, 0);
    ds->setFilter([](const RowView& row) { return row.asInt(QStringLiteral("QTY")) >= 10; });
    EXPECT_EQ(ids(), (QVariantList{1, 4, 7}));
    // ID 6 has QTY 9 and fails the new filter, so the first passing row becomes current, with one
    // AfterScroll.
    EXPECT_EQ(ds->recNo(), 0); // the current row left: the first is current
    EXPECT_EQ(scrolls, 1);
    // setFiltered switches the stored predicate off and on without dropping it; clearFilter drops
    // it.
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 8);
    ds->setFiltered(true);
    EXPECT_EQ(ds->recordCount(), 3);
    ds->clearFilter();
    EXPECT_FALSE(ds->isFiltered());
    EXPECT_EQ(ds->recordCount(), 8);
}

TEST_F(OrderFilter, PostedRowLeavesAFilterItNoLongerPasses)
{
    ds->setFilter([](const RowView& row) { return !row.isNull(QStringLiteral("QTY")); });
    // Six of the eight rows have a QTY.
    EXPECT_EQ(ds->recordCount(), 6);
    ds->first();
    ds->edit();
    ds->field(QStringLiteral("QTY")).clear();
    ds->post();
    // The posted row no longer passes and leaves the view; row 0 is now the next passing row.
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->recNo(), 0);
}

TEST_F(OrderFilter, RangeOnKeyFieldsAndWithAFilter)
{
    ds->setOrder(orderBy(QStringLiteral("ID")));
    // Both bounds are inclusive: IDs 3 to 6.
    ds->setRange({QStringLiteral("ID")}, {3}, {6});
    EXPECT_EQ(ids(), (QVariantList{3, 4, 5, 6}));
    // An empty upper bound leaves the range open above: QTY 9 or more gives IDs 1, 2, 4, 6 and 7.
    ds->setRange({QStringLiteral("QTY")}, {9}, {QVariant()}); // open above
    EXPECT_EQ(ids(), (QVariantList{1, 2, 4, 6, 7}));
    // A single list of values asks for equality on each field: QTY 10 and ID 4 match one row.
    ds->setRange({QStringLiteral("QTY"), QStringLiteral("ID")}, QVariantList{10, 4});
    EXPECT_EQ(ids(), (QVariantList{4}));
    ds->setRange({QStringLiteral("QTY")}, {9}, {10});
    ds->setFilter([](const RowView& row) { return row.asInt(QStringLiteral("ID")) % 2 == 0; });
    // A range and a filter apply together: QTY 9 to 10 keeps 1, 2, 4, 6, and the even-ID filter
    // keeps 2, 4, 6.
    EXPECT_EQ(ids(), (QVariantList{2, 4, 6}));
    ds->cancelRange();
    // Cancelling the range keeps the filter, so ID 8, whose QTY is NULL, comes back.
    EXPECT_EQ(ids(), (QVariantList{2, 4, 6, 8}));
    EXPECT_THROW(ds->setRange({QStringLiteral("NOPE")}, {1}, {2}), DatasetError);
}

} // namespace

// The order of many rows, however its keys are extracted (small ranges packed
// into one integer, doubles by their bits, texts by rank, values of mixed
// kinds, calculated fields, more keys than the packed forms take), is the
// order compareValues() gives field by field, equal keys in arrival order.
class OrderOfManyRows : public DatasetDbTest {
protected:
    void SetUp() override
    {
        // 400 rows whose values cover NULLs, ties, negative fractions, and Cyrillic and Latin case
        // pairs.
        DatasetDbTest::SetUp();
        const QStringList names{QStringLiteral("Іван"), QStringLiteral("іван"), QStringLiteral("Андрій"),
                                QStringLiteral("андрій"), QStringLiteral("ґанок"), QStringLiteral("Zed"),
                                QStringLiteral("zed"), QStringLiteral("abc"), QString()};
        // One prepared statement in the fixture's transaction is bound and executed once per row.
        fb::Statement insert(*tr, QStringLiteral("insert into ITEMS (ID, CODE, NAME, PRICE, QTY, MADE) values (?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 400; ++i) {
            // 401 is prime and 7919 is not a multiple of it, so as i runs from 1 to 400, k takes
            // every value from 1 to 400 exactly once; i = 1 gives k = 300.
            const int k = (i * 7919) % 401; // arrival order unrelated to the values
            const QString name = names[k % names.size()];
            // Each column comes from k: NAME is a name plus k % 3, or NULL for the empty name;
            // PRICE is a multiple of 1.25 from -13.75 to 13.75, NULL when k % 11 is 0; QTY is k %
            // 7, NULL when k % 13 is 0; MADE lies from 20 days before to 19 days after a fixed
            // day, NULL when k % 5 is 0.
            insert.bind(QVariantList{i, QString::number(k % 17),
                                     name.isNull() ? QVariant() : QVariant(name + QString::number(k % 3)),
                                     k % 11 == 0 ? QVariant() : QVariant((k % 23 - 11) * 1.25),
                                     k % 13 == 0 ? QVariant() : QVariant(k % 7),
                                     k % 5 == 0 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays(k % 40 - 20))});
            insert.execute();
        }
        ds = makeDataset(QStringLiteral("select * from ITEMS"));
        // A whole number kept as a double, a fraction, and a column that
        // holds numbers and texts.
        ds->addCalculatedField(QStringLiteral("ID_AS_DOUBLE"), FieldType::Double,
                               [](const RowView& r) { return QVariant(r.value(QStringLiteral("ID")).toDouble() * 1000); });
        ds->addCalculatedField(QStringLiteral("HALF_QTY"), FieldType::Double, [](const RowView& r) {
            const QVariant q = r.value(QStringLiteral("QTY"));
            // QTY / 2 - 1 gives halves from -1 to 2, NULL wherever QTY is NULL.
            return q.isValid() ? QVariant(q.toInt() / 2.0 - 1) : QVariant();
        });
        ds->addCalculatedField(QStringLiteral("MIXED"), FieldType::String, [](const RowView& r) {
            const int id = r.value(QStringLiteral("ID")).toInt();
            // Rows whose ID divides by 3 get the int ID % 10 and the rest get the text "т"
            // followed by ID % 4, so one column mixes numbers and texts.
            return id % 3 == 0 ? QVariant(id % 10) : QVariant(QStringLiteral("т%1").arg(id % 4));
        });
        ds->open();
    }

    // Every row in arrival order, sorted by compareValues() field by field.
    QVariantList expectedIds(const Order& order) const
    {
        // rowsInFetchOrder gives the rows as they arrived, and std::stable_sort keeps that order
        // for equal keys.
        std::vector<RowView> rows = ds->rowsInFetchOrder();
        std::stable_sort(rows.begin(), rows.end(), [&](const RowView& a, const RowView& b) {
            for (const OrderField& f : order) {
                const int c = compareValues(a.value(f.field), b.value(f.field),
                                            f.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                // The first field that differs decides; for a descending field the test is
                // flipped, so larger values come first.
                if (c != 0) return f.descending ? c > 0 : c < 0;
            }
            // Rows equal on every field are not less than each other, so stable_sort leaves them
            // in arrival order.
            return false;
        });
        QVariantList ids;
        for (const RowView& r : rows) ids << r.value(QStringLiteral("ID"));
        return ids;
    }
    QVariantList ids() const { return column(*ds, QStringLiteral("ID")); }

    std::unique_ptr<Dataset> ds;
};

TEST_F(OrderOfManyRows, EveryKindOfKeySortsAsCompareValuesDoes)
{
    // The cases cover whole, fractional, date, text, calculated and mixed keys, and up to five
    // fields at once; the text names each case when it fails.
    const struct {
        const char* what;
        Order order;
    } cases[] = {
        {"whole numbers with NULLs", {{"QTY"}}},
        {"whole numbers descending, NULLs last", {{"QTY", true}}},
        {"text", {{"NAME"}}},
        {"text ignoring case", {{"NAME", false, true}}},
        {"text ignoring case, descending", {{"NAME", true, true}}},
        {"negative fractions", {{"PRICE"}}},
        {"negative fractions descending", {{"PRICE", true}}},
        {"dates descending, then id", {{"MADE", true}, {"ID"}}},
        {"three keys of the object list's kind", {{"QTY"}, {"NAME", false, true}, {"ID", true}}},
        {"whole numbers kept as doubles", {{"ID_AS_DOUBLE", true}}},
        {"a calculated fraction, then text", {{"HALF_QTY"}, {"NAME"}}},
        {"numbers and texts in one column", {{"MIXED"}, {"ID"}}},
        {"fractions with a whole key", {{"PRICE"}, {"QTY", true}}},
        {"five keys", {{"CODE"}, {"QTY"}, {"PRICE", true}, {"NAME", false, true}, {"MADE"}}},
    };
    for (const auto& c : cases) {
        // Each order is set on the same open dataset right after the previous one, so each check
        // also covers re-sorting rows that are already ordered.
        ds->setOrder(c.order);
        EXPECT_EQ(ids(), expectedIds(c.order)) << c.what;
    }
}
