// The address editor, the owner editor and the two pickers, played through
// scripted dialogs on the demo database.

#include "ModuleFixture.h"

#include "addresses/data/DataOwners.h"
#include "addresses/ui/OwnerAddressForm.h"
#include "addresses/ui/OwnerForm.h"
#include "addresses/ui/SelectUserAddress.h"
#include "addresses/ui/SelectUserAddressNew.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/ScriptedDialogRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using widgets::MessageKind;

// Finds a dialog's child by object name. If it is missing, a non-fatal failure naming it is
// recorded and null is returned.
template <typename T>
T* child(QDialog& d, const char* name)
{
    T* w = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types text the way a person does: the text grows, then the key comes up.
void type(QLineEdit* box, const QString& text)
{
    // setText sends no key events, so one key release is sent by hand, carrying the last typed
    // character; the whole text grows at once.
    box->setText(box->text() + text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text.right(1));
    QApplication::sendEvent(box, &release);
}

void click(QDialog& d, const char* button)
{
    // A missing button is skipped; child() has already recorded the failure.
    if (auto* b = child<QPushButton>(d, button))
        b->click();
}

class AddressWindowsTest : public AddressModuleTest {
protected:
    void SetUp() override
    {
        AddressModuleTest::SetUp();
        ASSERT_TRUE(module.OpenAddresses());
    }
    // Builds an address from codes and a house number, with no names filled in.
    addresses::AddressValues address(int region, int district, int city, int street, const QString& number)
    {
        addresses::AddressValues a;
        a.regionCode = region;
        a.districtCode = district;
        a.cityCode = city;
        a.streetCode = street;
        a.number = number;
        return a;
    }

    // Scripts play the next dialog opened under a given object name, with the test's checks and
    // clicks.
    widgets::ScriptedDialogRunner dialogs;
    // Declared after the runner, so it is built after it and destroyed before it.
    widgets::ScopedDialogRunner installDialogs{dialogs};
};

TEST_F(AddressWindowsTest, AUserChoosesAnAddressButCannotChangeTheDirectories)
{
    signIn(false);
    settings.EditAddress = 1;
    addresses::TOwner_Address_form editor(module);
    // A non-administrator with EditAddress 1 gets a read-only editor. It opens on the given
    // district 2, settlement 3, street 2 and number 7.
    dialogs.scriptNext(QStringLiteral("Owner_Address_form"), [&](QDialog& d) {
        // Positioned on the input address.
        EXPECT_EQ(module.Users_Districts_DSet.value(QStringLiteral("DISTRICT_CODE")).toInt(), 2);
        EXPECT_EQ(module.Users_City_DSet.value(QStringLiteral("CITY_CODE")).toInt(), 3);
        EXPECT_EQ(module.Users_Streets_DSet.value(QStringLiteral("STREET_CODE")).toInt(), 2);
        EXPECT_EQ(child<QLineEdit>(d, "Edit_Number")->text(), QStringLiteral("7"));
        // None of the four navigators offers Insert.
        for (const char* nav : {"Navigator_Region", "Navigator_District", "Navigator_City", "Navigator_Street"}) {
            auto* n = child<widgets::Navigator>(d, nav);
            EXPECT_FALSE(n->visibleButtons().testFlag(widgets::NavButton::Insert)) << nav;
        }
        EXPECT_FALSE(module.Users_Streets_DSet.canModify());
        // Streets cannot be modified, and editing a region throws DatasetError.
        EXPECT_THROW(module.Users_Regions_DSet.edit(), dataset::DatasetError);
        // Choosing another street of the settlement is still possible.
        module.Users_Streets_DSet.locate(QStringLiteral("STREET_CODE"), 3);
        click(d, "OkBtn");
    });
    // The second argument is the edited object; OK returns the current codes and number, with the
    // settlement and street names filled in.
    const auto chosen = editor.choose(address(1, 2, 3, 2, QStringLiteral("7")), 500);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->districtCode, 2);
    EXPECT_EQ(chosen->cityCode, 3);
    EXPECT_EQ(chosen->streetCode, 3);
    EXPECT_EQ(chosen->number, QStringLiteral("7"));
    EXPECT_EQ(chosen->cityName, QStringLiteral("с. Щасливе"));
    EXPECT_FALSE(chosen->streetName.isEmpty());
    // Closing gives the directories back as they were.
    EXPECT_TRUE(module.Users_Streets_DSet.canModify());
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

TEST_F(AddressWindowsTest, AcceptRefusesAnIncompleteOrTakenAddressAndStaysOpen)
{
    signIn(true);
    insertObject(300, 1, 1, 1, 1, QStringLiteral("10"));
    addresses::TOwner_Address_form editor(module);
    for (int duplicates : {0, 1}) {
        SCOPED_TRACE(duplicates);
        settings.DublicateAddress = duplicates;
        // Messages are reset each round, so last() shows only this round's refusals.
        messages.reset();
        dialogs.scriptNext(QStringLiteral("Owner_Address_form"), [&](QDialog& d) {
            auto* number = child<QLineEdit>(d, "Edit_Number");
            number->clear();
            // An empty number is refused as incomplete, and the dialog stays open.
            click(d, "OkBtn");
            EXPECT_TRUE(d.isVisible());
            ASSERT_NE(messages.last(), nullptr);
            EXPECT_EQ(messages.last()->text, QStringLiteral("Адреса не повна."));
            // Number 10 is object 300's address. With duplicates off it is refused and the script
            // rejects, giving no value; with duplicates on it is accepted.
            number->setText(QStringLiteral("10"));
            click(d, "OkBtn");
            if (duplicates == 0) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт з такою адресою існує в базі."));
                d.reject();
            }
        });
        const auto chosen = editor.choose(address(1, 1, 1, 1, QStringLiteral("3")), 301);
        EXPECT_EQ(chosen.has_value(), duplicates == 1);
    }
    // The object's own address is never a duplicate of itself.
    settings.DublicateAddress = 0;
    dialogs.scriptNext(QStringLiteral("Owner_Address_form"), [&](QDialog& d) { click(d, "OkBtn"); });
    // Editing object 300 itself, its own address passes even with duplicates off.
    EXPECT_TRUE(editor.choose(address(1, 1, 1, 1, QStringLiteral("10")), 300).has_value());
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

TEST_F(AddressWindowsTest, TheSearchBoxesNarrowTheSettlementsAndStreets)
{
    signIn(true);
    addresses::TOwner_Address_form editor(module);
    dialogs.scriptNext(QStringLiteral("Owner_Address_form"), [&](QDialog& d) {
        auto* code = child<QLineEdit>(d, "Edit_City_Code");
        auto* name = child<QLineEdit>(d, "Edit_City_Name");
        // Typing 2 keeps district 1's codes from 2 up.
        QTest::keyClicks(code, QStringLiteral("2"));
        EXPECT_EQ(module.Users_City_DSet.recordCount(), 3); // 2, 3, 4 of district 1
        // A non-digit clears the whole box with one beep and drops the filter, so all 4
        // settlements show again.
        QTest::keyClicks(code, QStringLiteral("x"));
        EXPECT_TRUE(code->text().isEmpty());
        EXPECT_EQ(messages.beeps(), 1);
        EXPECT_EQ(module.Users_City_DSet.recordCount(), 4);
        // The name part narrows the settlements to one.
        type(name, QStringLiteral("бров"));
        EXPECT_EQ(module.Users_City_DSet.recordCount(), 1);
        type(child<QLineEdit>(d, "Edit_Street_Name"), QStringLiteral("немає такої"));
        // A street name with no match leaves the list unfiltered, so all 12 streets show.
        EXPECT_EQ(module.Users_Streets_DSet.recordCount(), 12); // no match: all streets again
        // A new settlement clears the search and counts every settlement.
        module.Users_City_DSet.append();
        EXPECT_TRUE(name->text().isEmpty());
        // District 1 has settlements 1 to 4, so the new one gets 5, counted over every settlement.
        EXPECT_EQ(module.Users_City_DSet.field(QStringLiteral("CITY_CODE")).asInt(), 5);
        module.Users_City_DSet.cancel();
        // Street titles: the current order is bold; clicking the name title sorts by name.
        auto* grid = child<QTableView>(d, "DBGrid_Street");
        // Header section 1 is the street name column; clicking it switches the dataset to the name
        // index.
        grid->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(module.Users_Streets_DSet.orderName(), QStringLiteral("Streets_IDX1_Name"));
        d.reject();
    });
    // The script rejects, so choose gives no value, and closing the editor drops the settlement
    // filter.
    EXPECT_FALSE(editor.choose(address(1, 1, 1, 1, QStringLiteral("1")), 1).has_value());
    EXPECT_FALSE(module.Users_City_DSet.isFiltered());
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

TEST_F(AddressWindowsTest, OwnerEditorShowsTheColumnsOfTheKind)
{
    // Kind 1 gets owners 4 and 2; kind 2 gets owner 4, the only one of its kind.
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 4, 'Бойко Олег')"));
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 2, 'Антоненко Анна')"));
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (2, 4, 'ТОВ Дім')"));
    insertObject(100, 1, 1, 1, 1);
    // Two datasets share the fixture's transaction; the edited one is limited to object 100
    // through its I_OBJ parameter.
    dataset::Dataset list(QStringLiteral("list"));
    list.setTransaction(&znt.transaction());
    list.setCommand(QStringLiteral("select ID_OBJ from OBJ"));
    dataset::Dataset edited(QStringLiteral("edited"));
    edited.setTransaction(&znt.transaction());
    edited.setCommand(QStringLiteral("select * from OBJ_VIEW where ID_OBJ = :I_OBJ"));
    edited.setParam(QStringLiteral("I_OBJ"), 100.0);
    addresses::TData_Owners owners(znt, list, edited);
    edited.open();
    owners.IBClientDataSet_Owner.append(); // a new link names no owner yet

    addresses::TOwner_form editor(owners);
    dialogs.scriptNext(QStringLiteral("Owner_form"), [&](QDialog& d) {
        auto* form = static_cast<addresses::TOwner_form*>(&d);
        EXPECT_EQ(form->shownKind(), 1);
        EXPECT_EQ(form->shownOwners()->value(QStringLiteral("OWNER_CODE")).toInt(), 2); // first row
        auto* grid = child<QTableView>(d, "DBGrid_Owner");
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ПІБ власника"));
        EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ІПН"));
        EXPECT_FALSE(child<QLineEdit>(d, "Edit_IIN")->isHidden());
        auto* kind = child<QComboBox>(d, "ComboBox_OwnerType");
        // setCurrentIndex does not emit activated, so the test emits it to play the user's choice.
        kind->setCurrentIndex(1);
        kind->activated(1);
        EXPECT_EQ(form->shownKind(), 2);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Назва"));
        EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ЄДРПОУ"));
        // The kind 2 grid still has three columns, and the individual tax number box is hidden.
        EXPECT_EQ(grid->model()->columnCount(), 3);
        EXPECT_TRUE(child<QLineEdit>(d, "Edit_IIN")->isHidden());
        click(d, "OkBtn");
    });
    // After OK the new link holds the current row of kind 2, owner 4, and is stored for object
    // 100.
    ASSERT_TRUE(editor.run(1, -1));
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ_OWNER where ID_OBJ = 100 and OWNER_TYPE = 2 and OWNER_CODE = 4")).toInt(), 1);
    EXPECT_TRUE(dialogs.failures().isEmpty());
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(AddressWindowsTest, TheCheckingPersonPickerFollowsTheRights)
{
    exec(QStringLiteral("insert into SUPERVISERS (CODE, NAME) values (5, 'Гнатюк Марія')"));
    exec(QStringLiteral("insert into SUPERVISERS (CODE, NAME) values (9, 'Олійник Тарас')"));
    module.Users_Supervisers_DSet.refresh();
    // One picker serves all three openings.
    addresses::Tfrm_select_usesr_address picker(module);

    // A user with "Адміністратори" cannot edit; the boxes search.
    signIn(false);
    settings.EditAddress = 1;
    dialogs.scriptNext(QStringLiteral("frm_select_usesr_address"), [&](QDialog& d) {
        auto* mode = child<QPushButton>(d, "ModeBtn");
        // With these rights the mode button and the navigator are disabled.
        EXPECT_FALSE(mode->isEnabled());
        EXPECT_EQ(mode->text(), QStringLiteral("Правка"));
        EXPECT_FALSE(child<widgets::Navigator>(d, "Navigator_Directory")->isEnabled());
        // Typing 6 moves to the first code not below 6, which is 9, without narrowing: 4 rows
        // stay.
        QTest::keyClicks(child<QLineEdit>(d, "Edit_Code"), QStringLiteral("6"));
        EXPECT_EQ(module.Users_Supervisers_DSet.value(QStringLiteral("CODE")).toInt(), 9);
        EXPECT_EQ(module.Users_Supervisers_DSet.recordCount(), 4);
        // The name part, in any case, narrows the list to Гнатюк Марія, whom Yes returns.
        type(child<QLineEdit>(d, "Edit_Name"), QStringLiteral("МАРІ"));
        EXPECT_EQ(module.Users_Supervisers_DSet.recordCount(), 1);
        click(d, "YesBtn");
    });
    auto picked = picker.pick(6);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->code, 5);
    EXPECT_EQ(picked->name, QStringLiteral("Гнатюк Марія"));
    // The name search is dropped once the picker closes.
    EXPECT_FALSE(module.Users_Supervisers_DSet.isFiltered());

    // An administrator switches to editing and chooses from there.
    signIn(true);
    dialogs.scriptNext(QStringLiteral("frm_select_usesr_address"), [&](QDialog& d) {
        auto* mode = child<QPushButton>(d, "ModeBtn");
        ASSERT_TRUE(mode->isEnabled());
        // After switching to editing, Yes and the code box are disabled until the mode is switched
        // back.
        mode->click();
        EXPECT_EQ(mode->text(), QStringLiteral("Вибір"));
        EXPECT_FALSE(child<QPushButton>(d, "YesBtn")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "Edit_Code")->isEnabled());
        module.Users_Supervisers_DSet.append();
        // The largest code is 9, so the new person gets 10.
        EXPECT_EQ(module.Users_Supervisers_DSet.field(QStringLiteral("CODE")).asInt(), 10);
        module.Users_Supervisers_DSet.field(QStringLiteral("NAME")).setValue(QStringLiteral("Нова особа"));
        mode->click(); // posts and takes the row
    });
    picked = picker.pick(6);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->code, 10);
    EXPECT_EQ(query(QStringLiteral("select NAME from SUPERVISERS where CODE = 10")).toString(), QStringLiteral("Нова особа"));

    // Any other kind abandons the opening.
    EXPECT_FALSE(picker.pick(4).has_value());
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

TEST_F(AddressWindowsTest, TheBuildingNamePickerStartsOnTheLettersNameAndAlwaysEdits)
{
    signIn(false);
    settings.EditAddress = 1;
    addresses::Tfrm_select_usesr_address_new picker(module);
    dialogs.scriptNext(QStringLiteral("frm_select_usesr_address_new"), [&](QDialog& d) {
        // The picker opens on the code passed in. The mode button is enabled even for a
        // non-administrator with EditAddress 1.
        EXPECT_EQ(module.Users_Names_DSet.value(QStringLiteral("CODE")).toInt(), 12);
        EXPECT_TRUE(child<QPushButton>(d, "ModeBtn")->isEnabled());
        auto* grid = child<QTableView>(d, "DBGrid_Directory");
        // Column 3 of the current row shows the building kind by name.
        EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 3).data().toString(), QStringLiteral("Господарська будівля"));
        click(d, "YesBtn");
    });
    // The pick returns the row's code, name, purpose 4, kind 2 and analogue name.
    const auto picked = picker.pick(12);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->code, 12);
    EXPECT_EQ(picked->name, QStringLiteral("Гараж"));
    EXPECT_EQ(picked->typeObj, 4);
    EXPECT_EQ(picked->formObj, 2);
    EXPECT_EQ(picked->analogObj, QStringLiteral("Гараж"));

    dialogs.scriptNext(QStringLiteral("frm_select_usesr_address_new"), [&](QDialog& d) {
        EXPECT_EQ(module.Users_Names_DSet.value(QStringLiteral("CODE")).toInt(), 1); // no input: first row
        click(d, "CancelBtn");
    });
    // With no code given the picker opens on the first row, and Cancel returns no value.
    EXPECT_FALSE(picker.pick(std::nullopt).has_value());
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

} // namespace
