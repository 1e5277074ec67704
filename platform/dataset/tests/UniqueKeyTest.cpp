// The unique-key check of a post, which looks the key up in an index kept
// with the rows, and the walk over the stored rows without copies.

#include "DatasetTestDb.h"

#include <cmath>

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

class UniqueKey : public DatasetDbTest {};

// Whether another live row than the current one has this code, read the
// slow way: what the check must answer.
bool codeTakenElsewhere(const Dataset& ds, int code)
{
    for (const RowView& row : ds.rowsInFetchOrder())
        if (row.id() != ds.currentRowId() && row.value(QStringLiteral("CODE")).toInt() == code) return true;
    return false;
}

// Keys changed, freed, taken, deleted, inserted, cancelled and restored in
// a long pseudo-random sequence: every post is refused exactly when another
// row has the key, so the index follows every change of the rows.
TEST_F(UniqueKey, PostIsRefusedExactlyWhenAnotherRowHasTheKey)
{
    for (int code = 1; code <= 30; ++code)
        exec(QStringLiteral("insert into DIRS values (:C, :N)"), {{QStringLiteral("C"), code}, {QStringLiteral("N"), QStringLiteral("d%1").arg(code)}});
    auto ds = makeDataset(QStringLiteral("select * from DIRS"));
    ds->setKeyFields(QStringLiteral("CODE"));
    ds->open();
    unsigned seed = 12345;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    int refused = 0, posted = 0;
    for (int step = 0; step < 600; ++step) {
        const unsigned op = next(10);
        if (op == 9) {
            ds->cancelUpdates();
            continue;
        }
        if (op == 8 && !ds->isEmpty()) {
            ds->moveTo(static_cast<int>(next(static_cast<unsigned>(ds->recordCount()))));
            ds->remove();
            continue;
        }
        if (op == 7)
            ds->append();
        else if (!ds->isEmpty()) {
            ds->moveTo(static_cast<int>(next(static_cast<unsigned>(ds->recordCount()))));
            ds->edit();
        } else {
            continue;
        }
        const int code = static_cast<int>(next(45)) + 1;
        if (op == 6 && ds->state() == State::Edit)
            ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("renamed %1").arg(step));
        else
            ds->field(QStringLiteral("CODE")).setValue(code);
        const bool taken = codeTakenElsewhere(*ds, ds->field(QStringLiteral("CODE")).asInt());
        try {
            ds->post();
            EXPECT_FALSE(taken) << "step " << step << ": a second row with code " << ds->field(QStringLiteral("CODE")).asInt();
            ++posted;
        } catch (const DatasetError& e) {
            EXPECT_TRUE(taken) << "step " << step << ": refused " << e.message().toStdString();
            EXPECT_EQ(errors::kindOf(e), errors::Kind::UniqueKey);
            ds->cancel();
            ++refused;
        }
    }
    EXPECT_GT(refused, 20);
    EXPECT_GT(posted, 100);
}

struct KindCase {
    const char* what;
    QVariant stored, typed;
    bool refused;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class KeysOfMixedKinds : public UniqueKey, public ::testing::WithParamInterface<KindCase> {};

// A key column that holds values of different kinds compares them as
// compareValues() does (the text "5" equals the number 5).
TEST_P(KeysOfMixedKinds, CompareAsValuesCompare)
{
    const KindCase& c = GetParam();
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->addInternalField(QStringLiteral("TAG"), FieldType::Unknown);
    ds->setKeyFields(QStringLiteral("TAG"));
    ds->open();
    ds->field(QStringLiteral("TAG")).setValue(c.stored); // first row, while browsing
    ds->next();
    ds->edit();
    ds->field(QStringLiteral("TAG")).setValue(c.typed);
    if (c.refused)
        EXPECT_THROW(ds->post(), DatasetError) << c.what;
    else
        EXPECT_NO_THROW(ds->post()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KeysOfMixedKinds,
    ::testing::Values(KindCase{"text and the number it reads as", QStringLiteral("5"), 5, true},
                      KindCase{"a double and an int", 5.0, 5, true},
                      KindCase{"a date and its text", QDate(2020, 1, 2), QStringLiteral("02.01.2020"), true},
                      KindCase{"a date and a timestamp at midnight", QDate(2020, 1, 2), QDateTime(QDate(2020, 1, 2), QTime(0, 0)), true},
                      KindCase{"NaN equals every number", std::nan(""), 7.0, true},
                      KindCase{"texts differing in case", QStringLiteral("abc"), QStringLiteral("ABC"), false},
                      KindCase{"different numbers", 5, 6, false},
                      KindCase{"-0 and 0", -0.0, 0, true}));

// A calculated field in the key is read for every row, not from the stored
// cells (where it has none).
TEST_F(UniqueKey, CalculatedKeyFieldIsComparedByItsValue)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->addCalculatedField(QStringLiteral("UPPER_NAME"), FieldType::String,
                           [](const RowView& row) { return QVariant(row.asString(QStringLiteral("NAME")).toUpper()); });
    ds->setKeyFields(QStringLiteral("UPPER_NAME"));
    ds->open();
    ds->next();
    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("apple"));
    EXPECT_THROW(ds->post(), DatasetError);
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("quince"));
    EXPECT_NO_THROW(ds->post());
}

TEST_F(UniqueKey, StoredRowsAreWalkedInFetchOrderWithTheEditInProgress)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->addCalculatedField(QStringLiteral("TWICE"), FieldType::Integer,
                           [](const RowView& row) { return QVariant(2 * row.asInt(QStringLiteral("QTY"))); });
    ds->setOrder({{QStringLiteral("NAME"), true}});
    ds->open();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    ds->remove();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 3));
    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("Quince"));
    const std::vector<const Field*> fields{&ds->field(QStringLiteral("ID")), &ds->field(QStringLiteral("NAME"))};
    QVariantList seen;
    ds->readRowsInFetchOrder(fields, [&](RowId, const QVariant* const* values) { seen << *values[0] << *values[1]; });
    EXPECT_EQ(seen, (QVariantList{1, QStringLiteral("Apple"), 3, QStringLiteral("Quince")}));
    EXPECT_THROW(ds->readRowsInFetchOrder({&ds->field(QStringLiteral("TWICE"))}, [](RowId, const QVariant* const*) {}),
                 DatasetError);
}

} // namespace
