// Opening, fields, states, navigation, locate, refresh and the errors raised
// before anything reaches the database.

#include "DatasetTestDb.h"

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// Adds nothing to the base fixture: each test fills the tables it needs, so a test that fills none
// sees empty tables.
class DatasetState : public DatasetDbTest {};

// Field types, sizes, NOT NULL and origin come from the query's columns: PRICE numeric(15,2) is a
// Double, CODE varchar(20) has size 20, and TWICE, an expression, lacks an origin column or
// relation.
TEST_F(DatasetState, OpensWithFieldsTypedByTheQuery)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select ID, CODE, NAME, PRICE, QTY, MADE, ID * 2 as TWICE from ITEMS order by ID"));
    EXPECT_EQ(ds->state(), State::Inactive);
    ds->open();
    EXPECT_EQ(ds->state(), State::Browse);
    ASSERT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).type(), FieldType::Integer);
    EXPECT_EQ(ds->field(QStringLiteral("PRICE")).type(), FieldType::Double);
    EXPECT_EQ(ds->field(QStringLiteral("CODE")).type(), FieldType::String);
    EXPECT_EQ(ds->field(QStringLiteral("CODE")).size(), 20);
    EXPECT_EQ(ds->field(QStringLiteral("MADE")).type(), FieldType::Date);
    EXPECT_TRUE(ds->field(QStringLiteral("ID")).isRequired()); // NOT NULL column
    EXPECT_FALSE(ds->field(QStringLiteral("NAME")).isRequired());
    EXPECT_EQ(ds->field(QStringLiteral("CODE")).originRelation(), QStringLiteral("ITEMS"));
    EXPECT_TRUE(ds->field(QStringLiteral("TWICE")).originColumn().isEmpty() || ds->field(QStringLiteral("TWICE")).originRelation().isEmpty());
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("Apple"));
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 1.5);
    EXPECT_EQ(ds->field(QStringLiteral("MADE")).asDate(), QDate(2020, 3, 1));
    // The last row is Plum, whose PRICE and QTY are NULL; isNull sees that, while asInt still
    // gives 0.
    ds->last();
    EXPECT_TRUE(ds->field(QStringLiteral("PRICE")).isNull());
    EXPECT_EQ(ds->field(QStringLiteral("QTY")).asInt(), 0); // NULL reads as 0
    // An unknown name throws rather than handing back an empty field.
    EXPECT_THROW(ds->field(QStringLiteral("NOPE")), DatasetError);
    // After close the fields still exist but read NULL, and the count drops to 0.
    ds->close();
    EXPECT_EQ(ds->state(), State::Inactive);
    EXPECT_EQ(ds->recordCount(), 0);
    EXPECT_TRUE(ds->field(QStringLiteral("NAME")).isNull());
}

// Settings given through declareField before open, and a change handler, are kept on the same
// field across close and reopen; PRICE 1.5 shows as 1.50 under format 0.00.
TEST_F(DatasetState, FieldsKeepTheirSettingsAndReactionsAcrossReopen)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS"));
    ds->declareField(QStringLiteral("PRICE")).setLabel(QStringLiteral("Ціна")).setDisplayFormat(QStringLiteral("0.00"));
    int changes = 0;
    ds->field(QStringLiteral("PRICE")).onChange([&](Field&) { ++changes; });
    ds->open();
    ds->close();
    ds->open();
    Field& price = ds->field(QStringLiteral("PRICE"));
    EXPECT_EQ(price.label(), QStringLiteral("Ціна"));
    EXPECT_EQ(price.displayText(), QStringLiteral("1.50"));
    ds->edit();
    // One setValue fires the onChange handler exactly once.
    price.setValue(3);
    EXPECT_EQ(changes, 1);
    ds->cancel();

    // A declared field that the query does not return makes open throw and leaves the dataset
    // closed.
    auto missing = makeDataset(QStringLiteral("select ID from ITEMS"));
    missing->declareField(QStringLiteral("NAME"));
    EXPECT_THROW(missing->open(), DatasetError);
    EXPECT_FALSE(missing->isOpen());
}

// Walks Browse, Edit and Insert through cancel and post on ITEMS in ID order.
TEST_F(DatasetState, EditInsertPostCancelStates)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    Field& name = ds->field(QStringLiteral("NAME"));

    EXPECT_THROW(name.setValue(QStringLiteral("x")), DatasetError); // browsing
    ds->edit();
    EXPECT_EQ(ds->state(), State::Edit);
    name.setValue(QStringLiteral("Green apple"));
    EXPECT_TRUE(ds->isModified());
    // oldValue keeps the value read before the edit.
    EXPECT_EQ(name.oldValue(), QVariant(QStringLiteral("Apple")));
    ds->cancel();
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_EQ(name.asString(), QStringLiteral("Apple"));

    ds->edit();
    name.setValue(QStringLiteral("Green apple"));
    ds->post();
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_EQ(name.asString(), QStringLiteral("Green apple"));
    EXPECT_EQ(name.oldValue(), QVariant(QStringLiteral("Apple"))); // as last read from the database
    // After post the row counts as Modified, a pending change held in the dataset.
    EXPECT_EQ(ds->rowStatus(ds->currentRowId()), RowStatus::Modified);

    // insert at row 1 puts the new row there and pushes ID 2 down; cancel removes it and leaves ID
    // 2 current again.
    ds->moveTo(1);
    ds->insert();
    EXPECT_EQ(ds->state(), State::Insert);
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->recNo(), 1); // before the row that was current
    EXPECT_TRUE(name.oldValue().isNull());
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 2);

    // append adds after the last row, at recNo 3 of three rows; after posting ID 4 there are two
    // pending changes, the edited Apple row and the new row.
    ds->append();
    EXPECT_EQ(ds->recNo(), 3);
    ds->field(QStringLiteral("ID")).setValue(4);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->pendingChangeCount(), 2);
}

// Moving off a row in Edit with a change posts it; the QTY of 5 is on row 0 once next has moved
// on.
TEST_F(DatasetState, LeavingARowPostsAModifiedEditAndDropsAnUntouchedInsert)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    ds->edit();
    ds->field(QStringLiteral("QTY")).setValue(5);
    ds->next();
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_EQ(ds->rowAt(0).value(QStringLiteral("QTY")), QVariant(5));

    // After next the current row is 1 (ID 2); insert puts an untouched row there and ID 2 moves to
    // 2, and moving to 2 drops the new row, leaving ID 2, B-2, current among three rows with only
    // the QTY edit pending.
    ds->insert(); // before row 1
    ds->moveTo(2); // the row shown at 2 while the new row stood before it
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("CODE")).asString(), QStringLiteral("B-2"));
    EXPECT_EQ(ds->pendingChangeCount(), 1);
}

// ITEMS is not filled here, so the dataset opens empty with bof and eof both set, and edit turns
// into an insert because there is no row to edit.
TEST_F(DatasetState, EditOfAnEmptyDatasetInserts)
{
    auto ds = makeDataset(QStringLiteral("select * from ITEMS"));
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_TRUE(ds->bof());
    EXPECT_TRUE(ds->eof());
    ds->edit();
    EXPECT_EQ(ds->state(), State::Insert);
}

// next past the last row sets eof without moving, so recNo is still 2 after the loop.
TEST_F(DatasetState, NavigationSetsBofAndEof)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    QVariantList seen;
    for (ds->first(); !ds->eof(); ds->next()) seen << ds->value(QStringLiteral("ID"));
    EXPECT_EQ(seen, (QVariantList{1, 2, 3}));
    EXPECT_EQ(ds->recNo(), 2);
    // Two priors reach row 0 without setting bof; only a prior from row 0 sets it.
    ds->prior();
    ds->prior();
    EXPECT_FALSE(ds->bof());
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 0);
    // Moves past either end stop at the nearest row: 5 forward from row 0 stops at 2, and -3 stops
    // at 0.
    ds->moveBy(5);
    EXPECT_EQ(ds->recNo(), 2);
    ds->moveTo(-3);
    EXPECT_EQ(ds->recNo(), 0);
}

// A read-only dataset refuses edit, insert and remove with ReadOnlyError naming the dataset and no
// field.
TEST_F(DatasetState, ReadOnlyDatasetAndFieldRefuseChanges)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->addInternalField(QStringLiteral("MARK"), FieldType::Double);
    ds->setReadOnly(true);
    ds->open();
    try {
        ds->edit();
        FAIL() << "edit of a read-only dataset";
    } catch (const ReadOnlyError& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::ReadOnly);
        EXPECT_EQ(e.datasetName(), ds->name());
        EXPECT_TRUE(e.fieldName().isEmpty());
    }
    EXPECT_THROW(ds->insert(), ReadOnlyError);
    EXPECT_THROW(ds->remove(), ReadOnlyError);
    // Client-only fields stay writable: a read-only list still carries results.
    ds->field(QStringLiteral("MARK")).setValue(2.5);
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("MARK")).asDouble(), 2.5);
    EXPECT_FALSE(ds->hasPendingChanges());

    ds->setReadOnly(false);
    // setReadOnly on a field returns the field for chaining; the label given here is what the
    // error carries.
    ds->field(QStringLiteral("CODE")).setReadOnly(true).setLabel(QStringLiteral("Код"));
    ds->edit();
    try {
        ds->field(QStringLiteral("CODE")).setValue(QStringLiteral("Z"));
        FAIL() << "write to a read-only field";
    } catch (const ReadOnlyError& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::ReadOnly);
        EXPECT_EQ(e.fieldName(), QStringLiteral("CODE"));
        EXPECT_EQ(e.label(), QStringLiteral("Код"));
    }
}

using Expected = FieldValueError::Expected;

// One refused write: the field, the value tried, the kind of value the field takes, the text the
// error quotes, and the bounds it must report, which stay nullopt unless the case is about a range
// or a length.
struct ValueErrorCase {
    const char* field;
    QVariant value;
    Expected expected;
    const char* text; // the refused text as the error quotes it
    std::optional<double> min = std::nullopt, max = std::nullopt;
};

class ValueErrors : public DatasetDbTest, public ::testing::WithParamInterface<ValueErrorCase> {};

// Every refused conversion names the field (its name and the label the user
// sees, apostrophes and all), the text as typed and what the field takes.
TEST_P(ValueErrors, RefusesWithTheFieldAndWhatItTakes)
{
    const ValueErrorCase& c = GetParam();
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    // PRICE gets a range of 0 to 1000 in every case, so only PRICE cases can fail as Range.
    ds->field(QStringLiteral("PRICE")).setRange(0, 1000);
    ds->edit();
    Field& f = ds->field(QString::fromUtf8(c.field));
    // For the QTY case the label reads Об'єм 'QTY', with the apostrophes that must reach the error
    // unchanged.
    const QString label = QStringLiteral("Об'єм '%1'").arg(f.name());
    f.setLabel(label);
    // before is compared at the end: a refused write leaves the value as it was.
    const QVariant before = f.value();
    try {
        f.setValue(c.value);
        FAIL() << "accepted " << c.value.toString().toStdString();
    } catch (const FieldValueError& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::FieldValue);
        EXPECT_EQ(e.fieldName(), f.name());
        EXPECT_EQ(e.label(), label);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(e.expected(), c.expected);
        EXPECT_EQ(e.min(), c.min);
        EXPECT_EQ(e.max(), c.max);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(f.value(), before);
}

// QTY is an integer, so letters and 1.5 both fail; 1000.5 and -1 fall outside PRICE's 0..1000;
// February has no 31st; the CODE text has 21 characters against varchar(20), so only max, 20, is
// set. Test names join the field and the index, e.g. PRICE5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueErrors,
    ::testing::Values(ValueErrorCase{"QTY", QStringLiteral("abc"), Expected::Integer, "abc"},
                      ValueErrorCase{"QTY", QStringLiteral("1.5"), Expected::Integer, "1.5"},
                      ValueErrorCase{"QTY", QStringLiteral("o'clock"), Expected::Integer, "o'clock"},
                      ValueErrorCase{"PRICE", QStringLiteral("1..2"), Expected::Number, "1..2"},
                      ValueErrorCase{"PRICE", QStringLiteral("'a'b'"), Expected::Number, "'a'b'"},
                      ValueErrorCase{"PRICE", 1000.5, Expected::Range, "1000.5", 0.0, 1000.0},
                      ValueErrorCase{"PRICE", QStringLiteral("-1"), Expected::Range, "-1", 0.0, 1000.0},
                      ValueErrorCase{"MADE", QStringLiteral("31.02.2021"), Expected::Date, "31.02.2021"},
                      ValueErrorCase{"CODE", QStringLiteral("123456789012345678901"), Expected::Length,
                                     "123456789012345678901", std::nullopt, 20.0}),
    [](const ::testing::TestParamInfo<ValueErrorCase>& info) { return info.param.field + std::to_string(info.index); });

// With ID as key and Код as its label, an append with no ID fails as a required field, ID 2
// clashes with the existing row, and ID 9 posts.
TEST_F(DatasetState, PostRefusesEmptyRequiredFieldsAndDuplicateKeys)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    ds->setKeyFields(QStringLiteral("ID"));
    ds->field(QStringLiteral("ID")).setLabel(QStringLiteral("Код"));
    ds->append();
    try {
        ds->post();
        FAIL() << "posted without a key";
    } catch (const RequiredFieldError& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::RequiredField);
        EXPECT_EQ(e.fieldName(), QStringLiteral("ID"));
        EXPECT_EQ(e.label(), QStringLiteral("Код"));
    }
    EXPECT_EQ(ds->state(), State::Insert); // the row stays in edit
    ds->field(QStringLiteral("ID")).setValue(2);
    try {
        ds->post();
        FAIL() << "posted a duplicate key";
    } catch (const KeyViolationError& e) {
        EXPECT_EQ(errors::kindOf(e), errors::Kind::UniqueKey);
        EXPECT_EQ(e.keyFields(), QStringList{QStringLiteral("ID")});
    }
    // A failed key check also keeps the row in Insert, so the key can be corrected and posted
    // again.
    EXPECT_EQ(ds->state(), State::Insert);
    ds->field(QStringLiteral("ID")).setValue(9);
    ds->post();
    EXPECT_EQ(ds->state(), State::Browse);

    // Without unique keys the cache takes the duplicate; the database judges.
    ds->setUniqueKeys(false);
    // A second row with ID 9 now posts into the cache without a KeyViolationError.
    ds->append();
    ds->field(QStringLiteral("ID")).setValue(9);
    EXPECT_NO_THROW(ds->post());
}

// setText reads 1 234,5, with a space between groups and a comma as decimal mark, as 1234.5;
// displayText applies #,##0.00 with a space between groups, and editText gives the bare number.
TEST_F(DatasetState, TextIsReadWithoutTheLocale)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    ds->field(QStringLiteral("PRICE")).setDisplayFormat(QStringLiteral("#,##0.00"));
    ds->edit();
    ds->field(QStringLiteral("PRICE")).setText(QStringLiteral("1 234,5"));
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("PRICE")).asDouble(), 1234.5);
    EXPECT_EQ(ds->field(QStringLiteral("PRICE")).displayText(), QStringLiteral("1 234.50"));
    EXPECT_EQ(ds->field(QStringLiteral("PRICE")).editText(), QStringLiteral("1234.5"));
    // Date text is day.month.year: 02.01.2022 is 2 January 2022.
    ds->field(QStringLiteral("MADE")).setText(QStringLiteral("02.01.2022"));
    EXPECT_EQ(ds->field(QStringLiteral("MADE")).asDate(), QDate(2022, 1, 2));
    EXPECT_EQ(ds->field(QStringLiteral("MADE")).displayText(), QStringLiteral("02.01.2022"));
    // An empty string sets NULL rather than an empty value.
    ds->field(QStringLiteral("NAME")).setText(QString());
    EXPECT_TRUE(ds->field(QStringLiteral("NAME")).isNull());
}

// The display function turns 1.5 into 1/5 and the parser turns the typed 1/3 into 1.3; editText
// also comes out as 1/3, so it goes through the display function too.
TEST_F(DatasetState, DisplayFunctionAndTextParserWorkTogether)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    // A share a/b kept as the number a.b: shown with "/" and typed with "/".
    Field& price = ds->field(QStringLiteral("PRICE"));
    price.setDisplayFunction([](const Field& f, const RowView& row) {
        const QVariant v = row.value(f);
        return isNullValue(v) ? QString() : plainNumber(v.toDouble()).replace(QLatin1Char('.'), QLatin1Char('/'));
    });
    price.setTextParser([](const Field&, const QString& text) { return QVariant(QString(text).replace(QLatin1Char('/'), QLatin1Char('.'))); });
    EXPECT_EQ(price.displayText(), QStringLiteral("1/5"));
    ds->edit();
    price.setText(QStringLiteral("1/3"));
    EXPECT_DOUBLE_EQ(price.asDouble(), 1.3);
    EXPECT_EQ(price.editText(), QStringLiteral("1/3"));
}

// expectedId 0 means locate must fail; as the cases show, the first option flag makes the match
// ignore case and the second accepts a prefix of the value.
struct LocateCase {
    QStringList fields;
    QVariantList values;
    LocateOptions options;
    int expectedId; // 0: not found
};

class Locate : public DatasetDbTest, public ::testing::WithParamInterface<LocateCase> {};

// ITEMS gets a fourth row, 4 a-1 Apple pie with QTY 10 and no PRICE or MADE, and the search starts
// with ID 2 current; a match before the current row is still found, and a miss leaves ID 2
// current.
TEST_P(Locate, FindsTheFirstMatchingRowInViewOrder)
{
    fillItems();
    exec(QStringLiteral("insert into ITEMS (ID, CODE, NAME, QTY) values (4, 'a-1', 'Apple pie', 10)"));
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
    ds->open();
    ds->moveTo(1);
    const LocateCase& c = GetParam();
    const bool found = ds->locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.expectedId != 0);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), c.expectedId != 0 ? c.expectedId : 2); // not found: stays
}

// a-1 matches only row 4 by case, but row 1's A-1 comes first when case is ignored; Apple as a
// prefix hits row 1 before Apple pie; NULL PRICE finds 3, the first of rows 3 and 4; QTY 10 alone
// would match row 1, but CODE narrows it to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locate,
    ::testing::Values(LocateCase{{"CODE"}, {QStringLiteral("a-1")}, {}, 4},
                      LocateCase{{"CODE"}, {QStringLiteral("a-1")}, {true, false}, 1},
                      LocateCase{{"NAME"}, {QStringLiteral("Apple")}, {false, true}, 1},
                      LocateCase{{"NAME"}, {QStringLiteral("apple p")}, {true, true}, 4},
                      LocateCase{{"NAME"}, {QStringLiteral("Apple p")}, {}, 0},       // whole value without partial key
                      LocateCase{{"ID"}, {QStringLiteral("3")}, {}, 3},               // a number typed as text
                      LocateCase{{"ID"}, {3.0}, {}, 3},
                      LocateCase{{"QTY", "CODE"}, {10, QStringLiteral("a-1")}, {}, 4},
                      LocateCase{{"PRICE"}, {QVariant()}, {}, 3},                     // NULL finds NULL
                      LocateCase{{"MADE"}, {QDate(2021, 7, 15)}, {}, 2},
                      LocateCase{{"ID"}, {99}, {}, 0}));

// Ordered by CODE, ID 2 (B-2) is at row 1; the new row 0-first sorts ahead of it, so after refresh
// ID 2 is found again at row 2 with its updated name.
TEST_F(DatasetState, RefreshKeepsTheCurrentRowByKey)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS order by CODE"));
    ds->setKeyFields(QStringLiteral("ID"));
    ds->open();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(ds->recNo(), 1);
    exec(QStringLiteral("insert into ITEMS (ID, CODE) values (10, '0-first')"));
    exec(QStringLiteral("update ITEMS set NAME = 'Pear, ripe' where ID = 2"));
    int refreshes = 0;
    ds->on(Event::AfterRefresh, [&](Dataset&) { ++refreshes; });
    ds->refresh();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("Pear, ripe"));

    // Its row gone, the same row number stays current.
    exec(QStringLiteral("delete from ITEMS where ID = 2"));
    // With ID 2 deleted, row 2 stays current and now holds ID 3.
    ds->refresh();
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInt(), 3);

    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("changed"));
    ds->post();
    EXPECT_THROW(ds->refresh(), DatasetError); // pending changes
}

TEST_F(DatasetState, SelectableProcedureWithParameters)
{
    fillGroups();
    auto ds = makeDataset(QStringLiteral("select * from LINES_OF(:G)"));
    ds->setParam(QStringLiteral("G"), 1);
    ds->open();
    EXPECT_EQ(column(*ds, QStringLiteral("LINE_NO")), (QVariantList{1, 2}));
    ds->close();
    // The parameter name still matches with a leading colon and in lower case.
    ds->setParam(QStringLiteral(":g"), 2);
    ds->open();
    EXPECT_EQ(column(*ds, QStringLiteral("AMOUNT")), (QVariantList{30.0}));
    ds->close();
    ds->clearParams(); // NULL: nothing matches
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
}

// The name holds quotes and or 1=1; it is bound as a value, matches no NAME, and the dataset opens
// empty.
TEST_F(DatasetState, ParametersAreValuesNeverText)
{
    fillItems();
    auto ds = makeDataset(QStringLiteral("select * from ITEMS where NAME = :N"));
    ds->setParam(QStringLiteral("N"), QStringLiteral("x' or 1=1 or NAME='"));
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
}

// setOpenObserver replaces a static observer and returns the previous one, restored at the end;
// opening the master also opens its detail, the observer sees D before M, and the detail's opened
// signal fires once.
TEST_F(DatasetState, OpenObserverCountsEveryOpen)
{
    fillGroups();
    int opened = 0;
    QStringList names;
    const auto previous = Dataset::setOpenObserver([&](Dataset& d) {
        ++opened;
        names << d.name();
    });
    auto master = makeDataset(QStringLiteral("select * from GROUPS order by GROUP_ID"), QStringLiteral("M"));
    auto detail = makeDataset(QStringLiteral("select * from LINES"), QStringLiteral("D"));
    detail->setMaster(master.get(), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_ID"));
    int signals_ = 0;
    QObject::connect(detail.get(), &Dataset::opened, [&] { ++signals_; });
    master->open();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(names, (QStringList{QStringLiteral("D"), QStringLiteral("M")}));
    EXPECT_EQ(signals_, 1);
    master->next(); // following the master is not an open
    EXPECT_EQ(opened, 2);
    Dataset::setOpenObserver(previous);
}

// A query on a missing table fails in the engine with fb::Error and leaves the dataset closed; a
// dataset with no transaction fails with DatasetError.
TEST_F(DatasetState, FailedOpenLeavesTheDatasetClosed)
{
    auto ds = makeDataset(QStringLiteral("select * from NO_SUCH_TABLE"));
    EXPECT_THROW(ds->open(), fb::Error);
    EXPECT_FALSE(ds->isOpen());
    auto none = std::make_unique<Dataset>();
    none->setCommand(QStringLiteral("select * from ITEMS"));
    EXPECT_THROW(none->open(), DatasetError); // no transaction
}

// Fetched by CODE desc as 7, 2, 1 and then sorted locally by NAME, the rows still come back from
// rowsInFetchOrder in fetch order, with the appended 8 after them.
TEST_F(DatasetState, FetchOrderIsKeptBesideTheLocalOrder)
{
    exec(QStringLiteral("insert into DIRS values (1, 'one')"));
    exec(QStringLiteral("insert into DIRS values (2, 'two')"));
    exec(QStringLiteral("insert into DIRS values (7, 'seven')"));
    auto ds = makeDataset(QStringLiteral("select * from DIRS order by CODE desc"));
    ds->open();
    ds->setOrder(orderBy(QStringLiteral("NAME")));
    ds->append();
    ds->field(QStringLiteral("CODE")).setValue(8);
    ds->post();
    const auto rows = ds->rowsInFetchOrder();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value(QStringLiteral("CODE")), QVariant(7));
    EXPECT_EQ(rows.back().value(QStringLiteral("CODE")), QVariant(8)); // new rows last
    EXPECT_EQ(ds->field(QStringLiteral("CODE")).asInt(), 8);           // still current after post
}

} // namespace
