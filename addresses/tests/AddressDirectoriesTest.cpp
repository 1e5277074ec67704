// The address directories: new codes at each level, the delete protection,
// re-reading that keeps the user's place, the search boxes' rules, the
// address editor's checks and who may edit.

#include "ModuleFixture.h"

#include "addresses/data/AddressChoice.h"
#include "addresses/data/DirectorySearch.h"

namespace {

using addresses::SearchOutcome;
using widgets::Answer;
using widgets::MessageKind;

// SetUp opens the address datasets before every test. The fatal assertion stops the test there if
// opening fails.
class AddressDirectoriesTest : public AddressModuleTest {
protected:
    void SetUp() override
    {
        AddressModuleTest::SetUp();
        ASSERT_TRUE(module.OpenAddresses());
    }
    dataset::Dataset& regions() { return module.Users_Regions_DSet; }
    dataset::Dataset& districts() { return module.Users_Districts_DSet; }
    dataset::Dataset& cities() { return module.Users_City_DSet; }
    dataset::Dataset& streets() { return module.Users_Streets_DSet; }
    // Positions the district list on a district code, then, when city is non-zero, the settlement
    // list on a settlement code. With city 0 the settlement stays wherever the district move
    // leaves it. A failed locate records a fatal failure and ends only this helper.
    void goTo(int district, int city = 0)
    {
        ASSERT_TRUE(districts().locate(QStringLiteral("DISTRICT_CODE"), district));
        if (city) {
            ASSERT_TRUE(cities().locate(QStringLiteral("CITY_CODE"), city));
        }
    }
};

TEST_F(AddressDirectoriesTest, NewCodesCountWithinTheirDistrictOrSettlement)
{
    // A district of its own starts its settlements at 1.
    districts().append();
    // On the demo data the next free district code is 7.
    EXPECT_EQ(districts().field(QStringLiteral("DISTRICT_CODE")).asInt(), 7);
    districts().field(QStringLiteral("NAME")).setValue(QStringLiteral("Новий район"));
    districts().post();
    ASSERT_TRUE(districts().locate(QStringLiteral("DISTRICT_CODE"), 7));
    // Settlements follow the current district, so the freshly posted district shows none, and its
    // first settlement gets code 1.
    EXPECT_TRUE(cities().isEmpty());
    cities().append();
    EXPECT_EQ(cities().field(QStringLiteral("CITY_CODE")).asInt(), 1);
    cities().field(QStringLiteral("NAME")).setValue(QStringLiteral("с. Нове"));
    cities().post();
    // The street is cancelled, so only the district and the settlement are stored.
    streets().append();
    EXPECT_EQ(streets().field(QStringLiteral("STREET_CODE")).asInt(), 1);
    streets().cancel();

    // A district whose largest settlement code is 17 gives 18, whatever the
    // search filter shows.
    exec(QStringLiteral("insert into CITIES (DISTRICT_CODE, CODE, NAME) values (4, 17, 'с. Сімнадцяте')"));
    // The settlement inserted behind the dataset's back becomes visible only after this re-read.
    addresses::rereadKeepingRowNumber(cities());
    goTo(4);
    // The name filter narrows district 4's settlements, so the next append shows that code
    // counting ignores the filter.
    EXPECT_EQ(addresses::filterByTextPart(cities(), QStringLiteral("NAME"), QStringLiteral("Миргород")), SearchOutcome::Filtered);
    int removed = 0;
    // Counts searchRemoved signals for the settlements dataset only, so the append below can be
    // shown to drop the search exactly once.
    QObject::connect(&module, &addresses::Tdata_module_address_obj_form::searchRemoved, [&](dataset::Dataset* ds) {
        if (ds == &cities()) ++removed;
    });
    // The append clears the filter and emits searchRemoved once. The code is 18, one past 17,
    // taken over all of district 4's settlements, not just the filtered ones.
    cities().append();
    EXPECT_EQ(cities().field(QStringLiteral("CITY_CODE")).asInt(), 18);
    EXPECT_FALSE(cities().isFiltered());
    EXPECT_EQ(removed, 1);
    cities().cancel();

    // Streets of settlement 1/1 go up to 12; settlement codes of other
    // districts do not count.
    goTo(1, 1);
    // Switching to name order shows that the sort does not change code counting: settlement 1/1
    // has streets up to 12, so the new one is 13.
    streets().setOrderName(QStringLiteral("Streets_IDX1_Name"));
    streets().append();
    EXPECT_EQ(streets().field(QStringLiteral("STREET_CODE")).asInt(), 13);
    streets().field(QStringLiteral("NAME")).setValue(QStringLiteral("вул. Тринадцята"));
    streets().post();
    // The posted street lands under district 1 and settlement 1, the current parents, with code
    // 13.
    EXPECT_EQ(query(QStringLiteral("select NAME from STREETS where DISTRICT_CODE = 1 and CITY_CODE = 1 and CODE = 13")).toString(),
              QStringLiteral("вул. Тринадцята"));

    regions().append();
    // On the demo data the next region code is 4; the row is cancelled, so nothing is stored.
    EXPECT_EQ(regions().field(QStringLiteral("CODE")).asInt(), 4);
    regions().cancel();
    // None of these steps raised an unexpected message.
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(AddressDirectoriesTest, AnEntryAnObjectUsesCannotBeDeletedAtAnyLevel)
{
    // Object 100 sits at region 2, district 3, settlement 2, street 1, the very entries the levels
    // below position on.
    insertObject(100, 2, 3, 2, 1);
    // The street count is taken before the attempts, to prove that refusing a parent deletes
    // nothing beneath it.
    const int streetsThere =
        query(QStringLiteral("select count(*) from STREETS where DISTRICT_CODE = 3 and CITY_CODE = 2")).toInt();
    struct Level {
        const char* name;
        std::function<void()> position;
        dataset::Dataset* ds;
    };
    // Each level moves its own list onto the used entry, so the same delete check runs on region,
    // district, settlement and street.
    const Level levels[] = {
        {"region", [&] { ASSERT_TRUE(regions().locate(QStringLiteral("CODE"), 2)); }, &regions()},
        {"district", [&] { goTo(3); }, &districts()},
        {"settlement", [&] { goTo(3, 2); }, &cities()},
        {"street", [&] { goTo(3, 2); ASSERT_TRUE(streets().locate(QStringLiteral("STREET_CODE"), 1)); }, &streets()},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE(l.name);
        l.position();
        const int before = l.ds->recordCount();
        // The user confirms first. Even so, remove() throws Abort, shows a warning with the
        // refusal text, and leaves the record count unchanged.
        messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
        EXPECT_THROW(l.ds->remove(), dataset::Abort);
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->kind, MessageKind::Warning);
        EXPECT_EQ(messages.last()->text, QStringLiteral("Неможливо видалити, існують інші об'єкти з цією адресою"));
        EXPECT_EQ(l.ds->recordCount(), before);
    }
    EXPECT_EQ(query(QStringLiteral("select count(*) from STREETS where DISTRICT_CODE = 3 and CITY_CODE = 2")).toInt(),
              streetsThere);

    // The same settlement code in another district is free: "No" keeps it, "Yes" deletes.
    goTo(4, 2);
    // Answering No also ends remove() with Abort, and the row stays where it can be located again.
    messages.answerNext(Answer::No, QStringLiteral("Видалити запис ?"));
    EXPECT_THROW(cities().remove(), dataset::Abort);
    ASSERT_TRUE(cities().locate(QStringLiteral("CITY_CODE"), 2));
    messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
    cities().remove();
    // Only district 4's settlement 2 is gone; district 3's, which object 100 uses, remains.
    EXPECT_EQ(query(QStringLiteral("select count(*) from CITIES where DISTRICT_CODE = 4 and CODE = 2")).toInt(), 0);
    EXPECT_EQ(query(QStringLiteral("select count(*) from CITIES where DISTRICT_CODE = 3 and CODE = 2")).toInt(), 1);
    EXPECT_TRUE(messages.failures().isEmpty());
    // Every scripted answer was consumed, so each confirmation question was actually asked.
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST_F(AddressDirectoriesTest, ReReadingAListKeepsTheRowNumberNotTheRow)
{
    // A renamed street moves in name order; the list is re-read after the
    // post and the cursor stays with it.
    goTo(1, 1);
    streets().setOrderName(QStringLiteral("Streets_IDX1_Name"));
    // The fourth street by name is renamed to a name that sorts after all others. After the post
    // and re-read the cursor sits on the last row, which holds that name.
    streets().moveTo(3);
    streets().edit();
    streets().field(QStringLiteral("NAME")).setValue(QStringLiteral("яя остання"));
    streets().post();
    EXPECT_EQ(streets().recNo(), streets().recordCount() - 1);
    EXPECT_EQ(streets().value(QStringLiteral("NAME")).toString(), QStringLiteral("яя остання"));
    // Exactly one stored row carries the new name, so the post updated the street rather than
    // adding one.
    EXPECT_EQ(query(QStringLiteral("select count(*) from STREETS where NAME = 'яя остання'")).toInt(), 1);

    // A re-read after another workstation added a row in front keeps the
    // row number, not the row.
    goTo(2);
    cities().moveTo(2);
    // Code 0 sorts in front of district 2's settlements and pushes each row down one. The cursor
    // keeps position 2, which now holds code 2.
    exec(QStringLiteral("insert into CITIES (DISTRICT_CODE, CODE, NAME) values (2, 0, 'с. Нульове')"));
    addresses::rereadKeepingRowNumber(cities());
    EXPECT_EQ(cities().recNo(), 2);
    EXPECT_EQ(cities().value(QStringLiteral("CITY_CODE")).toInt(), 2);
}

TEST_F(AddressDirectoriesTest, SearchBoxesFilterByValuesNeverByText)
{
    goTo(1);
    // Each case gives the searched field, the typed text, the expected outcome, and how many of
    // district 1's settlements stay visible.
    struct Case {
        const char* field;
        QString text;
        SearchOutcome outcome;
        int rows;
    };
    // District 1 has settlements 1 to 4.
    const Case cases[] = {
        {"CITY_CODE", QStringLiteral("3"), SearchOutcome::Filtered, 2},
        {"CITY_CODE", QStringLiteral("12"), SearchOutcome::NothingFound, 4},
        {"CITY_CODE", QStringLiteral("1а"), SearchOutcome::Refused, 4},
        {"CITY_CODE", QString(), SearchOutcome::Off, 4},
        {"NAME", QStringLiteral("КАЛИН"), SearchOutcome::Filtered, 1},
        {"NAME", QStringLiteral("вел"), SearchOutcome::Filtered, 1},
        {"NAME", QStringLiteral("%"), SearchOutcome::NothingFound, 4},
        {"NAME", QStringLiteral("' or 1=1 --"), SearchOutcome::NothingFound, 4},
        {"NAME", QStringLiteral("с. "), SearchOutcome::Filtered, 2},
    };
    // A code search keeps codes from the typed value up: 3 leaves codes 3 and 4, so 2 rows. 12 is
    // above every code, so nothing is found and all 4 stay. "1а" is not a number and is refused.
    // Name searches match any part regardless of case. "%" and the quoted text are matched as
    // plain text, so they find nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString field = QString::fromLatin1(c.field);
        const SearchOutcome outcome = field == QLatin1String("NAME")
            ? addresses::filterByTextPart(cities(), field, c.text)
            : addresses::filterByCodeFrom(cities(), field, c.text);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(cities().recordCount(), c.rows);
        // The list counts as filtered only after a Filtered outcome; every other outcome leaves
        // the full list.
        EXPECT_EQ(cities().isFiltered(), c.outcome == SearchOutcome::Filtered);
    }

    // The picker's code box moves without narrowing.
    dataset::Dataset& persons = module.Users_Supervisers_DSet;
    exec(QStringLiteral("insert into SUPERVISERS (CODE, NAME) values (7, 'Сьома особа')"));
    persons.refresh();
    // moveToCodeFrom moves to the first code not below 5, here the new 7, without narrowing: 3
    // rows stay. 8 is above every code and a non-numeric text fails, both returning false.
    EXPECT_TRUE(addresses::moveToCodeFrom(persons, QStringLiteral("CODE"), QStringLiteral("5")));
    EXPECT_EQ(persons.value(QStringLiteral("CODE")).toInt(), 7);
    EXPECT_EQ(persons.recordCount(), 3);
    EXPECT_FALSE(addresses::moveToCodeFrom(persons, QStringLiteral("CODE"), QStringLiteral("8")));
    EXPECT_FALSE(addresses::moveToCodeFrom(persons, QStringLiteral("CODE"), QStringLiteral("п'ять")));
}

TEST_F(AddressDirectoriesTest, AnAddressIsCompleteUniqueOrSharedAsTheSettingSays)
{
    // Object 100 is at street 2, number 12а, which the base address below copies; object 101 is at
    // street 3, number 5.
    insertObject(100, 1, 1, 1, 2, QStringLiteral("12а"));
    insertObject(101, 1, 1, 1, 3, QStringLiteral("5"));
    addresses::AddressValues a;
    a.regionCode = 1;
    a.districtCode = 1;
    a.cityCode = 1;
    a.streetCode = 2;
    a.number = QStringLiteral("12а");
    // The checks query the database through the module's own transaction, with no dialog involved.
    fb::Transaction& tr = znt.transaction();
    using addresses::AddressCheck;
    struct Case {
        const char* what;
        double object;
        std::function<void(addresses::AddressValues&)> change;
        int duplicates;
        AddressCheck expected;
    };
    const Case cases[] = {
        {"another object there, duplicates off", 101, {}, 0, AddressCheck::Duplicate},
        {"another object there, duplicates on", 101, {}, 1, AddressCheck::Accepted},
        {"the object itself", 100, {}, 0, AddressCheck::Accepted},
        {"another number", 101, [](auto& v) { v.number = QStringLiteral("12б"); }, 0, AddressCheck::Accepted},
        {"another region", 101, [](auto& v) { v.regionCode = 2; }, 0, AddressCheck::Accepted},
        {"no street", 101, [](auto& v) { v.streetCode = 0; }, 1, AddressCheck::Incomplete},
        {"no settlement", 101, [](auto& v) { v.cityCode = 0; }, 0, AddressCheck::Incomplete},
        {"no number", 101, [](auto& v) { v.number.clear(); }, 0, AddressCheck::Incomplete},
        {"a quote in the number", 101, [](auto& v) { v.number = QStringLiteral("1' or '1'='1"); }, 0, AddressCheck::Accepted},
    };
    // Object 101 asking for object 100's address is a Duplicate only while the duplicates setting
    // is 0; object 100 matches itself. A different number or region is another address. A zero
    // street or settlement, or an empty number, is Incomplete even when duplicates are allowed. A
    // quote in the number is compared as plain text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addresses::AddressValues v = a;
        if (c.change)
            c.change(v);
        EXPECT_EQ(addresses::checkChosenAddress(tr, c.object, v, c.duplicates), c.expected);
    }
}

TEST_F(AddressDirectoriesTest, WhoMayEditTheDirectoriesAndTheCheckingPersons)
{
    struct Case {
        bool administrator;
        int editAddress;
        bool addressEditor;
        bool picker;
    };
    // A non-administrator needs EditAddress 2 for both rights. An administrator has both whatever
    // the setting. With EditAddress 1 a non-administrator has neither.
    const Case cases[] = {
        {false, 1, false, false},
        {false, 2, true, true},
        {true, 1, true, true},
        {true, 2, true, true},
        {false, 3, false, true}, // an unknown setting opens the picker, not the directories
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.administrator << "/" << c.editAddress);
        // Sign-in and setting change per case before the two checks are asked, so each row is
        // judged on its own values.
        signIn(c.administrator);
        settings.EditAddress = c.editAddress;
        EXPECT_EQ(module.addressEditingAllowed(), c.addressEditor);
        EXPECT_EQ(module.pickerEditingAllowed(), c.picker);
    }
}

TEST_F(AddressDirectoriesTest, CheckingPersonsAndBuildingNamesInUseStay)
{
    insertObject(100, 1, 1, 1, 1);
    // Object 100 now uses checking person 2 and building name 7, the two codes the cases try to
    // delete.
    exec(QStringLiteral("update OBJ set SUPERVISOR_CODE = 2 where ID_OBJ = 100"));
    exec(QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE) values (100, 'А', 7, 3)"));
    struct Case {
        dataset::Dataset* ds;
        int code;
        QString refusal;
    };
    const Case cases[] = {
        {&module.Users_Supervisers_DSet, 2, QStringLiteral("Неможливо видалити, первіряюча особа задіяна на інших об'єктах.")},
        {&module.Users_Names_DSet, 7, QStringLiteral("Неможливо видалити, елемент словника викоритсовують інші об'єкти.")},
    };
    // Each dataset refuses its in-use code with its own warning. It then deletes code 1, which no
    // object uses, and the count drops by one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString());
        ASSERT_TRUE(c.ds->locate(QStringLiteral("CODE"), c.code));
        messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
        EXPECT_THROW(c.ds->remove(), dataset::Abort);
        EXPECT_EQ(messages.last()->text, c.refusal);
        EXPECT_EQ(messages.last()->kind, MessageKind::Warning);
        // A row no object uses goes after "Так".
        ASSERT_TRUE(c.ds->locate(QStringLiteral("CODE"), 1));
        const int before = c.ds->recordCount();
        messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
        c.ds->remove();
        EXPECT_EQ(c.ds->recordCount(), before - 1);
    }
    // The deletions reached the tables, not just the datasets.
    EXPECT_EQ(query(QStringLiteral("select count(*) from SUPERVISERS where CODE = 1")).toInt(), 0);
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ_NAMES where CODE = 1")).toInt(), 0);
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(AddressDirectoriesTest, BuildingNamesShowTheirPurposeAndKindByName)
{
    dataset::Dataset& names = module.Users_Names_DSet;
    ASSERT_TRUE(names.locate(QStringLiteral("CODE"), 17)); // Погріб: purpose 6, kind 3
    // The kind shows by name in both the lookup field and FORM_OBJ, and the purpose shows the
    // TYPES full name for code 6.
    EXPECT_EQ(names.field(QStringLiteral("NAME_FORM_OBJ")).displayText(), QStringLiteral("Господарська споруда"));
    EXPECT_EQ(names.field(QStringLiteral("NAME_TYPE_OBJ")).displayText(),
              query(QStringLiteral("select NAME_FULL from TYPES where CODE = 6")).toString());
    EXPECT_EQ(names.field(QStringLiteral("FORM_OBJ")).displayText(), QStringLiteral("Господарська споруда"));

    // Choosing a kind by its name stores its code.
    names.edit();
    // Setting a kind's name stores that kind's code, 2, and the purpose name stores code 3; both
    // codes reach OBJ_NAMES on post.
    names.field(QStringLiteral("FORM_OBJ")).setText(QStringLiteral("Господарська будівля"));
    EXPECT_EQ(names.field(QStringLiteral("FORM_OBJ")).asInt(), 2);
    names.field(QStringLiteral("TYPE_OBJ")).setText(query(QStringLiteral("select NAME_FULL from TYPES where CODE = 3")).toString());
    EXPECT_EQ(names.field(QStringLiteral("TYPE_OBJ")).asInt(), 3);
    names.post();
    EXPECT_EQ(query(QStringLiteral("select FORM_OBJ from OBJ_NAMES where CODE = 17")).toInt(), 2);
    EXPECT_EQ(query(QStringLiteral("select TYPE_OBJ from OBJ_NAMES where CODE = 17")).toInt(), 3);
    ASSERT_TRUE(names.locate(QStringLiteral("CODE"), 17));
    EXPECT_EQ(names.field(QStringLiteral("NAME_FORM_OBJ")).displayText(), QStringLiteral("Господарська будівля"));
    // namesOf lists the three kinds in the dataset's order.
    EXPECT_EQ(addresses::namesOf(module.Users_TypeBuilding_DSet, QStringLiteral("NAME")),
              (QStringList{QStringLiteral("Будинок чи його частина"), QStringLiteral("Господарська будівля"),
                           QStringLiteral("Господарська споруда")}));
}

TEST_F(AddressDirectoriesTest, FirstAddressTakesTheFirstRowOfEachDirectory)
{
    // FirstAddress takes the code from the first row of each directory, all 1 on the demo data.
    const addresses::FirstAddressCodes first = module.FirstAddress();
    EXPECT_EQ(first.regionCode, 1);
    EXPECT_EQ(first.districtCode, 1);
    EXPECT_EQ(first.cityCode, 1);
    EXPECT_EQ(first.streetCode, 1);
}

} // namespace
