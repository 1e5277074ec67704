// The object base tab: new identifiers, creating and deleting objects, the
// search, the administrator's release, the change of the edited object's
// address, and what the tab shows in each mode.

#include "ObjectBaseFixture.h"

#include "addresses/ui/OwnerForm.h"
#include "addresses/ui/OwnersPanel.h"
#include "valuation/objectbase/NewIdentifier.h"
#include "app/objectbase/ObjectAddress.h"
#include "app/objectbase/ObjectBasePage.h"
#include "app/objectbase/ObjectBaseWindows.h"
#include "valuation/objectbase/ObjectSearch.h"
#include "platform/widgets/Navigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

using widgets::Answer;
using widgets::MessageKind;

// Looks a child up by its object name and records a non-fatal failure naming it when it is absent.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Fills a line edit of a scripted dialog and then clicks a button, so the dialog's handler sees
// the typed text.
void typeAndPress(QDialog& d, const char* edit, const QString& text, const char* button)
{
    child<QLineEdit>(d, edit)->setText(text);
    child<QPushButton>(d, button)->click();
}

// The page inside an object pane of four tabs, with the dialogs it uses.
class PageTest : public ObjectBaseTest {
protected:
    // The page is the first of four tabs so the tests can check which of the other three each mode
    // shows. Those three are empty widgets that carry captions only.
    void SetUp() override
    {
        ObjectBaseTest::SetUp();
        // The windows are created before the page, because the page keeps a reference to them.
        windows = std::make_unique<app::ObjectBaseWindows>(objects, addressModule, owners);
        page = new app::ObjectBasePage(objects, addressModule, owners, *windows);
        pane.addTab(page, app::kObjectBaseTabCaption);
        for (const char* caption : {"Житлові будівлі, прибудови та госп. споруди", "Вибір потенційного об'єкта аналога",
                                    "Введення поправок, перегляд результатів "})
            pane.addTab(new QWidget, QString::fromUtf8(caption));
        app::ObjectBasePage::Hooks hooks;
        // What the main window does on "Редагувати об'єкт": the lock decides,
        // the list closes, the object opens for editing.
        hooks.editObject = [this] {
            ++editRequests;
            // When the lock check refuses, nothing else happens and the list stays open, but
            // editRequests still counts the attempt.
            if (!objects.ObjectIsFree())
                return;
            objects.CloseViewObj();
            // The page leaves browsing first and enters editing only when the object actually
            // opens.
            page->leaveView();
            if (objects.OpenObjectForEdit())
                page->enterEdit();
        };
        page->setHooks(hooks);
        // Each test starts in browsing mode over the list the fixture opened.
        page->enterView();
    }
    void TearDown() override
    {
        // Leaving editing first means none of the page's field binders is still attached when the
        // fixture closes the datasets.
        page->leaveEdit();
        ObjectBaseTest::TearDown();
    }
    void scriptNewCode(const QString& text)
    {
        // Queues one answer for the next new-identifier dialog: type the text and press OK.
        dialogs.scriptNext(QStringLiteral("frmNewCode"), [text](QDialog& d) { typeAndPress(d, "Edit_NewCode", text, "OkBtn"); });
    }

    QTabWidget pane;
    std::unique_ptr<app::ObjectBaseWindows> windows;
    app::ObjectBasePage* page = nullptr;
    int editRequests = 0;
};

// ------------------------------------------------------------------ new identifier

TEST_F(PageTest, TheNewIdentifierDialogRefusesWhatCannotBeAnIdentifier)
{
    // Object 77 exists so that the last case hits the taken-identifier refusal.
    insertObject(77);
    struct Case { QString text; QString refusal; };
    // Sixteen digits are too long, while the fifteen-digit value below passes. Letters, a
    // fraction, a sign and empty text are all refused as not a number.
    const Case cases[] = {
        {QStringLiteral("1234567890123456"), objectbase::kTooLongIdentifier},
        {QStringLiteral("12а"), objectbase::kNotANumber},
        {QStringLiteral("12.5"), objectbase::kNotANumber},
        {QStringLiteral("-5"), objectbase::kNotANumber},
        {QString(), objectbase::kNotANumber},
        {QStringLiteral("77"), objectbase::kIdentifierTaken},
    };
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [&](QDialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            // Both the check button and OK must refuse in the same way and keep the dialog open.
            for (const char* button : {"CheckBtn", "OkBtn"}) {
                messages.reset();
                typeAndPress(d, "Edit_NewCode", c.text, button);
                ASSERT_NE(messages.last(), nullptr);
                EXPECT_EQ(messages.last()->kind, MessageKind::Stop);
                EXPECT_EQ(messages.last()->text, c.refusal);
                EXPECT_TRUE(d.isVisible());
            }
        }
        messages.reset();
        // Fifteen digits is the longest length accepted. The value is exact in a double, so the
        // equality below holds.
        typeAndPress(d, "Edit_NewCode", QStringLiteral("123456789012345"), "CheckBtn");
        EXPECT_EQ(messages.last()->kind, MessageKind::Information);
        EXPECT_EQ(messages.last()->text, QStringLiteral("Номер можна використовувати."));
        child<QPushButton>(d, "OkBtn")->click();
    });
    const auto id = windows->newCode.ask();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, 123456789012345.0);
    // "Відміна" answers nothing; the dialog shows the identifier it was given.
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "Edit_NewCode")->text(), QStringLiteral("77"));
        child<QPushButton>(d, "CancelBtn")->click();
    });
    // Cancel gives an empty optional.
    EXPECT_FALSE(windows->newCode.ask(77).has_value());
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

// ------------------------------------------------------------------ creating

TEST_F(PageTest, ANewObjectGetsItsDefaultsAndOpensLockedInTheEditor)
{
    // The index from the settings becomes the new object's MOUNT_KOEFF.
    settings.IndexBMR = 1.37;
    scriptNewCode(QStringLiteral("123"));
    // createObject asks for the identifier, inserts the row and then runs the editObject hook,
    // which checks the lock and opens the object.
    page->createObject();
    const auto row = fb::selectRows(znt.transaction(),
        QStringLiteral("select REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, MOUNT_KOEFF, SEISMICITY_OBJ, "
                       "EXECUTER_CODE, USAGE_FLAG from OBJ where ID_OBJ = 123"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toInt(), 1);
    EXPECT_EQ(row[0][1].toInt(), 1);
    EXPECT_EQ(row[0][2].toInt(), 1);
    EXPECT_EQ(row[0][3].toInt(), 1);
    EXPECT_EQ(row[0][4].toString(), QStringLiteral("новий з кодом 123"));
    EXPECT_DOUBLE_EQ(row[0][5].toDouble(), 1.37);
    EXPECT_EQ(row[0][6].toInt(), 1);
    EXPECT_EQ(row[0][7].toInt(), 1);
    EXPECT_EQ(row[0][8].toInt(), 1); // locked by the editor
    EXPECT_EQ(editRequests, 1);
    ASSERT_TRUE(objects.isObjectOpen());
    EXPECT_EQ(objects.editedId(), 123.0);
    EXPECT_EQ(objects.LastActiveViewObject, 123.0);
    EXPECT_TRUE(page->editGroup()->isVisibleTo(page));
    // The seismicity of 1 written by the insert is the box shown ticked.
    EXPECT_EQ(page->shownSeismicity(), 1);
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(PageTest, ADateFilterThatHidesTheNewObjectIsSwitchedOff)
{
    // Object 5 has a calculation date inside the filter's range, so it alone is listed, while the
    // new object will have no date.
    insertObject(5);
    exec(QStringLiteral("update OBJ set CALCULATION_DATE = '2024-03-01' where ID_OBJ = 5"));
    filter.byDate = true;
    filter.from = QDate(2024, 1, 1);
    filter.to = QDate(2024, 12, 31);
    objects.list.openList();
    ASSERT_EQ(list().recordCount(), 1);
    scriptNewCode(QStringLiteral("6"));
    // The new object is hidden by the date filter, so createObject must report this once, call the
    // fixture's switch and reopen without the date condition.
    page->createObject();
    const auto info = messages.shown(MessageKind::Information);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].text, QStringLiteral("Відбір за датою оцінки відключено."));
    EXPECT_EQ(dateFilterSwitchedOff, 1);
    EXPECT_FALSE(filter.byDate);
    // Checks that the edit hook opened the object just created, not the row the cursor was on
    // before.
    EXPECT_EQ(objects.editedId(), 6.0); // the new one, not the one the list showed
}

TEST_F(PageTest, CancellingTheIdentifierCreatesNothing)
{
    // A rejected identifier dialog stops createObject before any insert or edit request.
    dialogs.scriptNext(QStringLiteral("frmNewCode"), QDialog::Rejected);
    page->createObject();
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ")).toInt(), 0);
    EXPECT_EQ(editRequests, 0);
}

// ------------------------------------------------------------------ deleting

TEST_F(ObjectBaseTest, DeletingAsksAndTakesEverythingOfTheObjectAlong)
{
    insertObject(500);
    insertObject(501);
    // Object 500 gets a building and, through the stored procedure, its dependent rows, so the
    // delete has rows in several tables to take along.
    exec(QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE) values (500, 'А', 1, 1)"));
    exec(QStringLiteral("execute procedure COPY_ANALOG(1, 1, 'А', 500, 1, 0, null, null, null, null, null, null, null, "
                        "null, null, null, null, null, null, null, null, null)"));
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 1, 'Петренко')"));
    exec(QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (500, 1, 1, 1)"));
    // Every table that holds rows of the object; the count sums them over all tables.
    const QStringList tables{QStringLiteral("OBJ"), QStringLiteral("OBJECTS"), QStringLiteral("OBJECT_ELEMENTS"),
                             QStringLiteral("ANALOGS_ADDS"), QStringLiteral("OBJECT_NOTES"), QStringLiteral("OBJECT_ADDITIONALS"),
                             QStringLiteral("OBJ_OWNER"), QStringLiteral("OBJECTS_TECH_NOT"), QStringLiteral("OBJECT_ELEM_NOT")};
    auto rowsOf500 = [&] {
        int n = 0;
        for (const QString& t : tables)
            n += query(QStringLiteral("select count(*) from %1 where ID_OBJ = 500").arg(t)).toInt();
        return n;
    };
    objects.list.openList();
    ASSERT_TRUE(objects.list.positionOn(500));
    const int before = rowsOf500();
    // Makes sure element rows were really produced, otherwise the later zero would prove nothing.
    ASSERT_GT(query(QStringLiteral("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 500")).toInt(), 0);

    // Both No and Cancel must leave every row in place.
    for (Answer refusal : {Answer::No, Answer::Cancel}) {
        messages.answerNext(refusal, QStringLiteral("Видалити запис ?"));
        EXPECT_FALSE(objects.list.deleteCurrent());
        EXPECT_EQ(rowsOf500(), before);
    }
    messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
    EXPECT_TRUE(objects.list.deleteCurrent());
    EXPECT_EQ(rowsOf500(), 0);
    // Only the positioned object is deleted; its neighbour and the owner's directory entry
    // survive.
    EXPECT_EQ(query(QStringLiteral("select count(*) from OBJ where ID_OBJ = 501")).toInt(), 1);
    EXPECT_EQ(query(QStringLiteral("select count(*) from OWNER")).toInt(), 1); // the owner stays in the directory
    ASSERT_EQ(list().recordCount(), 1);
    // After the delete the list is reopened and the cursor moves to the remaining object.
    EXPECT_EQ(currentId(), 501.0);
    // Committed: another attachment no longer sees it.
    fb::Attachment other = database.attach();
    fb::Transaction tr(other);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OBJ where ID_OBJ = 500")).toInt(), 0);
    EXPECT_TRUE(messages.failures().isEmpty());
}

// ------------------------------------------------------------------ search

class SearchTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        insertObject(10, 1, QStringLiteral("1"));
        insertObject(20, 2, QStringLiteral("2"));
        insertObject(30, 99, QStringLiteral("3")); // a street the directory does not have: no street name
        // Object 20 carries every number the search by number can hit.
        exec(QStringLiteral("update OBJ set OBJ_CODE = 555, INVENT_CODE = 'Інв-2024/7', JUST_CODE = 'R-1', "
                            "CALCULATION_DATE = '2024-05-17' where ID_OBJ = 20"));
        // Object 30's inventory code starts with a lower-case letter, to show that letter case
        // counts. It also moves to settlement 2.
        exec(QStringLiteral("update OBJ set INVENT_CODE = 'інв-9', CITY_CODE = 2 where ID_OBJ = 30"));
        objects.list.openList();
        // Each search starts from object 10, so a successful search shows up as a move of the
        // cursor.
        objects.list.positionOn(10);
    }
    // Runs the search dialog on a tab with the given fields, pressing "Пошук".
    void search(int tab, const std::function<void(QDialog&)>& fill, bool expectClosed)
    {
        // The dialog must open on its first tab with empty fields every time, so nothing from an
        // earlier search carries into the next one.
        dialogs.scriptNext(QStringLiteral("frmSearchObj"), [=](QDialog& d) {
            EXPECT_EQ(child<QTabWidget>(d, "PageControl_Search")->currentIndex(), 0);
            EXPECT_TRUE(child<QLineEdit>(d, "Edit_ObjCode")->text().isEmpty());
            child<QTabWidget>(d, "PageControl_Search")->setCurrentIndex(tab);
            fill(d);
            child<QPushButton>(d, "SearchBtn")->click();
            // A successful search closes the dialog, while a failed one leaves it open and the
            // script rejects it to end the run.
            EXPECT_EQ(!d.isVisible(), expectClosed);
            if (d.isVisible())
                d.reject();
        });
        page->searchObject();
    }
};

TEST_F(SearchTest, ByNumberTheFirstNonEmptyFieldDecides)
{
    // Each case fills one field only. The second case matches the prefix with the same case, while
    // the third, in lower case, finds only object 30.
    struct Case { const char* field; QString text; double found; };
    const Case cases[] = {
        {"Edit_ObjCode", QStringLiteral("555"), 20},
        {"Edit_InventCode", QStringLiteral("Інв-2024"), 20},   // begins with, letter case counts
        {"Edit_InventCode", QStringLiteral("інв"), 30},
        {"Edit_JustCode", QStringLiteral("R-"), 20},
        {"Edit_Id", QStringLiteral("30"), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        objects.list.positionOn(10);
        search(0, [&](QDialog& d) { child<QLineEdit>(d, c.field)->setText(c.text); }, true);
        EXPECT_EQ(currentId(), c.found);
    }
    // The register number wins over the identifier when both are typed.
    objects.list.positionOn(10);
    search(0, [](QDialog& d) {
        child<QLineEdit>(d, "Edit_ObjCode")->setText(QStringLiteral("555"));
        child<QLineEdit>(d, "Edit_Id")->setText(QStringLiteral("30"));
    }, true);
    EXPECT_EQ(currentId(), 20.0);
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

TEST_F(SearchTest, NothingFoundRemindsOfTheFilterOnlyWhenOneIsOn)
{
    // The reminder about filtering is added only when a filter is on. The upper-case prefix
    // matches nothing because letter case counts.
    for (bool executorFilter : {false, true}) {
        SCOPED_TRACE(executorFilter);
        filter.oneExecutor = executorFilter;
        messages.reset();
        search(0, [](QDialog& d) { child<QLineEdit>(d, "Edit_InventCode")->setText(QStringLiteral("ІНВ")); }, false);
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->kind, MessageKind::Stop);
        EXPECT_EQ(messages.last()->text, executorFilter
                      ? QStringLiteral("Об'єктів не знайдено\nЯкщо вімкнена фільтрація, необхідно її вимкнути")
                      : QStringLiteral("Об'єктів не знайдено"));
        // A failed search leaves the cursor where it was.
        EXPECT_EQ(currentId(), 10.0);
    }
    // All fields empty: nothing happens, the dialog stays.
    messages.reset();
    // With every field empty no search runs: no message is shown and the dialog stays open.
    search(0, [](QDialog&) {}, false);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(SearchTest, ByCalculationDate)
{
    // Dates are typed day first, separated by dots.
    search(1, [](QDialog& d) { child<QLineEdit>(d, "Edit_Date")->setText(QStringLiteral("17.05.2024")); }, true);
    EXPECT_EQ(currentId(), 20.0);
    messages.reset();
    // An impossible day is refused as a wrong date before any search runs.
    search(1, [](QDialog& d) { child<QLineEdit>(d, "Edit_Date")->setText(QStringLiteral("31.02.2024")); }, false);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Невірно введена дата"));
    // With the date filter on, a miss also brings the reminder.
    filter.byDate = true;
    filter.from = QDate(2000, 1, 1);
    filter.to = QDate(2030, 1, 1);
    messages.reset();
    search(1, [](QDialog& d) { child<QLineEdit>(d, "Edit_Date")->setText(QStringLiteral("18.05.2024")); }, false);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єктів не знайдено\nЯкщо вімкнена фільтрація, необхідно її вимкнути"));
}

TEST_F(SearchTest, ByAddressNarrowsTheListUntilItIsReopened)
{
    // District 1, settlement 1: objects 10 (street 1) and 20 (street 2).
    const QString streetTwo = query(QStringLiteral("select NAME from STREETS where DISTRICT_CODE = 1 and CITY_CODE = 1 and CODE = 2")).toString();
    search(2, [&](QDialog& d) {
        auto* districts = child<QComboBox>(d, "ComboBox_District");
        EXPECT_EQ(districts->itemText(0), QStringLiteral("1 | Броварський"));
        EXPECT_EQ(child<QComboBox>(d, "ComboBox_City")->currentText(), QStringLiteral("1 | м. Бровари"));
        // Four characters from inside the name, in upper case, still match, so the address search
        // works on a part of the name and ignores letter case.
        child<QLineEdit>(d, "Edit_Street")->setText(streetTwo.mid(5, 4).toUpper()); // a part, in other case
    }, true);
    // The address search filters the list itself, leaving only the matching object.
    ASSERT_EQ(list().recordCount(), 1);
    EXPECT_EQ(currentId(), 20.0);

    // Without a street: only the object whose street has no name (settlement 2).
    objects.list.openList();
    search(2, [](QDialog& d) {
        // The second settlement holds only object 30, whose street is missing from the directory.
        child<QComboBox>(d, "ComboBox_City")->setCurrentIndex(1);
        child<QCheckBox>(d, "CheckBox_NoStreet")->setChecked(true);
        EXPECT_FALSE(child<QLineEdit>(d, "Edit_Street")->isEnabled());
    }, true);
    ASSERT_EQ(list().recordCount(), 1);
    EXPECT_EQ(currentId(), 30.0);

    // An empty street text looks for objects without a street, too.
    objects.list.openList();
    // The cursor goes to the second row so the test can check that a failed address search leaves
    // it there.
    list().moveTo(1);
    messages.reset();
    // With no street text the search looks for objects without a street name in settlement 1, and
    // finds none.
    search(2, [](QDialog&) {}, false);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єктів не знайдено"));
    // A miss leaves the list unfiltered, complete and on the same row.
    EXPECT_FALSE(list().isFiltered());
    EXPECT_EQ(list().recordCount(), 3);
    EXPECT_EQ(list().recNo(), 1);

    // Another district refills the settlements.
    dialogs.scriptNext(QStringLiteral("frmSearchObj"), [](QDialog& d) {
        // Choosing the fourth district refills the settlement box from that district.
        child<QComboBox>(d, "ComboBox_District")->setCurrentIndex(3);
        EXPECT_EQ(child<QComboBox>(d, "ComboBox_City")->itemText(3), QStringLiteral("5 | с. Хомутець"));
        d.reject();
    });
    page->searchObject();
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

// ------------------------------------------------------------------ release

TEST_F(ObjectBaseTest, TheAdministratorReleasesOnlyARowThatIsBeingEdited)
{
    // Three objects whose flags are free, being edited and the unknown value 2.
    insertObject(1, 1, QStringLiteral("1"), 2, 0);
    insertObject(2, 1, QStringLiteral("2"), 2, 1);
    insertObject(3, 1, QStringLiteral("3"), 2, 2);
    objects.list.openList();
    auto flag = [&](int id) { return query(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = :I"), {{"I", id}}).toInt(); };
    for (int id : {1, 3}) { // "Закритий" and "Помилка": nothing is asked or written
        objects.list.positionOn(id);
        objects.unlockCurrentObject();
        // Neither flag changes.
        EXPECT_EQ(flag(id), id == 1 ? 0 : 2);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    objects.list.positionOn(2);
    // The status cell reads the flag through usageFlagText.
    EXPECT_EQ(list().field(QStringLiteral("USAGE_FLAG")).displayText(), QStringLiteral("Корегується"));
    messages.answerNext(Answer::No, QStringLiteral("Ви впевнені що хочете розблокувати запис?"));
    objects.unlockCurrentObject();
    // Answering No leaves the lock in place.
    EXPECT_EQ(flag(2), 1);
    messages.answerNext(Answer::Yes, QStringLiteral("Ви впевнені що хочете розблокувати запис?"));
    objects.unlockCurrentObject();
    EXPECT_EQ(flag(2), 0);
    // After the release the list is reopened on the same object and shows it as free.
    EXPECT_EQ(currentId(), 2.0);
    EXPECT_EQ(list().field(QStringLiteral("USAGE_FLAG")).displayText(), QStringLiteral("Закритий"));
    EXPECT_TRUE(messages.failures().isEmpty());
}

// ------------------------------------------------------------------ address of the edited object

TEST_F(PageTest, TheEditedObjectsAddressIsChangedThroughTheEditor)
{
    // Object 41 already has street 3, number 9, which the address editor must refuse as a
    // duplicate.
    insertObject(40, 1, QStringLiteral("4"));
    insertObject(41, 3, QStringLiteral("9"));
    objects.list.openList();
    objects.list.positionOn(40);
    page->listGrid()->setFocus();
    dialogs.scriptNext(QStringLiteral("Owner_Address_form"), [&](QDialog& d) {
        // Duplicates are off: object 41's address is refused, then another number passes.
        addressModule.Users_Streets_DSet.locate(QStringLiteral("STREET_CODE"), 3);
        child<QLineEdit>(d, "Edit_Number")->setText(QStringLiteral("9"));
        child<QPushButton>(d, "OkBtn")->click();
        EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт з такою адресою існує в базі."));
        child<QLineEdit>(d, "Edit_Number")->setText(QStringLiteral("9а"));
        child<QPushButton>(d, "OkBtn")->click();
    });
    ASSERT_TRUE(page->listNavigator() != nullptr);
    // Clicking the edit button runs the editObject hook, which locks object 40 and opens it.
    child<QToolButton>(*page, "UnLock_Obj_Btn")->click();
    ASSERT_TRUE(objects.isObjectOpen());
    // A pending edit of the object is applied first, not lost.
    objects.Obj_Base_DSet.edit();
    objects.Obj_Base_DSet.setValue(QStringLiteral("INVENT_CODE"), QStringLiteral("І-40"));
    // changeAddress must post the pending edit together with the new address.
    page->changeAddress();
    const auto row = fb::selectRows(znt.transaction(),
        QStringLiteral("select STREET_CODE, NUMBER, INVENT_CODE, USAGE_FLAG from OBJ where ID_OBJ = 40"));
    EXPECT_EQ(row[0][0].toInt(), 3);
    EXPECT_EQ(row[0][1].toString(), QStringLiteral("9а"));
    EXPECT_EQ(row[0][2].toString(), QStringLiteral("І-40"));
    // The object is still locked, because changing the address does not end editing.
    EXPECT_EQ(row[0][3].toInt(), 1);
    // Everything was committed and the transaction has nothing pending.
    EXPECT_FALSE(znt.ChangesPending());
    EXPECT_EQ(objects.Obj_Base_DSet.value(QStringLiteral("NUMBER")).toString(), QStringLiteral("9а"));
    // The card's fields follow the new address without being reopened.
    EXPECT_EQ(child<QLineEdit>(*page, "DBEdit_NUMBER")->text(), QStringLiteral("9а"));
    EXPECT_EQ(child<QLineEdit>(*page, "DBEdit_STREET_NAME")->text(),
              query(QStringLiteral("select NAME from STREETS where DISTRICT_CODE = 1 and CITY_CODE = 1 and CODE = 3")).toString());

    // Choosing the same place again writes nothing.
    dialogs.scriptNext(QStringLiteral("Owner_Address_form"), [](QDialog& d) { child<QPushButton>(d, "OkBtn")->click(); });
    // OK on the same address returns false and writes nothing.
    EXPECT_FALSE(page->changeAddress());
    EXPECT_EQ(query(QStringLiteral("select NUMBER from OBJ where ID_OBJ = 40")).toString(), QStringLiteral("9а"));
    EXPECT_TRUE(dialogs.failures().isEmpty());
    EXPECT_TRUE(messages.failures().isEmpty());
}

// ------------------------------------------------------------------ owners and dialogs

TEST_F(PageTest, TheOwnerNamesEllipsisOpensTheEditorOnTheLinksOwner)
{
    insertObject(70);
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 1, 'Петренко Петро')"));
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 2, 'Іваненко Іван')"));
    // Object 70 is linked to owner 1 with share 1.2, which the grid shows as "1/2".
    exec(QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (70, 1, 1, 1.2)"));
    page->refreshList();
    ASSERT_TRUE(objects.list.positionOn(70));
    child<QToolButton>(*page, "UnLock_Obj_Btn")->click();
    ASSERT_TRUE(objects.isObjectOpen());
    addresses::OwnersPanel* panel = page->ownersPanel();
    // Owner links can be edited only while the object is open for editing.
    ASSERT_TRUE(panel->editing());

    dialogs.scriptNext(QStringLiteral("Owner_form"), [&](QDialog& d) {
        // The owner editor opens positioned on the link's current owner.
        EXPECT_EQ(owners.IBClientDataSet_Fiz.value(QStringLiteral("OWNER_CODE")).toInt(), 1);
        // Moving to owner 2 before pressing OK makes the link point to owner 2.
        ASSERT_TRUE(owners.IBClientDataSet_Fiz.locate(QStringLiteral("OWNER_CODE"), 2));
        child<QPushButton>(d, "OkBtn")->click();
    });
    panel->chooseOwner();
    EXPECT_EQ(query(QStringLiteral("select OWNER_CODE from OBJ_OWNER where ID_OBJ = 70")).toInt(), 2);
    EXPECT_EQ(panel->grid()->model()->index(0, 0).data().toString(), QStringLiteral("Іваненко Іван"));
    EXPECT_EQ(panel->grid()->model()->index(0, 2).data().toString(), QStringLiteral("1/2"));

    // A new link opens the editor on the private persons from their first
    // row; leaving it without a choice drops the empty link.
    panel->navigator()->trigger(widgets::NavButton::Insert);
    // The insert starts a new link row that is not saved yet.
    ASSERT_EQ(owners.IBClientDataSet_Owner.state(), dataset::State::Insert);
    dialogs.scriptNext(QStringLiteral("Owner_form"), [&](QDialog& d) {
        EXPECT_EQ(static_cast<addresses::TOwner_form&>(d).shownKind(), 1);
        EXPECT_EQ(owners.IBClientDataSet_Fiz.recNo(), 0);
        child<QPushButton>(d, "CancelBtn")->click();
    });
    panel->chooseOwner();
    // Only the original link remains, and the dataset is out of insert mode.
    EXPECT_EQ(owners.IBClientDataSet_Owner.recordCount(), 1);
    EXPECT_FALSE(owners.IBClientDataSet_Owner.isEditing());
    EXPECT_TRUE(dialogs.failures().isEmpty());
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(PageTest, TheWindowsAnswerTheObjectModulesDialogs)
{
    // A fresh, empty hook set, so only what fillDialogs sets is present.
    valuation::Tdata_obj_form::Dialogs hooks;
    windows->fillDialogs(hooks);
    ASSERT_TRUE(hooks.newIdentifier && hooks.supervisor && hooks.buildingName);
    EXPECT_FALSE(hooks.element); // not ours

    dialogs.scriptNext(QStringLiteral("frm_select_usesr_address"), [&](QDialog& d) {
        // Chooses code 2 in the supervisors' directory; the hook copies the picked code and name
        // into the choice.
        ASSERT_TRUE(addressModule.Users_Supervisers_DSet.locate(QStringLiteral("CODE"), 2));
        child<QPushButton>(d, "YesBtn")->click();
    });
    const auto person = hooks.supervisor();
    ASSERT_TRUE(person.has_value());
    EXPECT_EQ(person->code, 2);
    EXPECT_EQ(person->name, QStringLiteral("Бондаренко Сергій Миколайович"));

    dialogs.scriptNext(QStringLiteral("frm_select_usesr_address_new"), [](QDialog& d) { child<QPushButton>(d, "YesBtn")->click(); });
    // Name code 17 is passed to the picker. Pressing YES without moving returns that entry
    // together with its purpose, type and keywords.
    const auto name = hooks.buildingName(17);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->nameCode, 17);
    EXPECT_EQ(name->name, QStringLiteral("Погріб"));
    EXPECT_EQ(name->purpose, 6);
    EXPECT_EQ(name->bType, 3);
    EXPECT_EQ(name->keywords, QStringLiteral("Погріб"));

    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "Edit_NewCode")->text(), QStringLiteral("5"));
        typeAndPress(d, "Edit_NewCode", QStringLiteral("6"), "OkBtn");
    });
    // The identifier hook shows the current value 5 and returns the typed 6.
    EXPECT_EQ(hooks.newIdentifier(5), std::optional<double>(6));
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

// ------------------------------------------------------------------ modes

TEST_F(PageTest, EachModeShowsItsOwnPartOfTheTab)
{
    insertObject(60);
    // Seismicity 2 means the second box must be ticked, and one owner with share 1.2 is added for
    // the grid.
    exec(QStringLiteral("update OBJ set SEISMICITY_OBJ = 2 where ID_OBJ = 60"));
    exec(QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 1, 'Петренко')"));
    exec(QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (60, 1, 1, 1.2)"));
    page->refreshList();
    ASSERT_TRUE(objects.list.positionOn(60));
    // Browsing.
    EXPECT_TRUE(page->listGroup()->isVisibleTo(page));
    EXPECT_FALSE(page->editGroup()->isVisibleTo(page));
    // Browsing hides the other three tabs.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(pane.isTabVisible(i)) << i;
    // While browsing, the address button, the index and the seismicity boxes are disabled but
    // still show the row's values.
    EXPECT_FALSE(child<QToolButton>(*page, "Address_Btn")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*page, "DBEdit_MOUNT_KOEFF")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*page, "glCheckBoxBase2")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(*page, "glCheckBoxBase2")->isChecked());
    EXPECT_FALSE(child<QToolButton>(*page, "Export_Obj_Btn")->isEnabled()); // not wired yet
    EXPECT_TRUE(child<QToolButton>(*page, "Serach_Obj_Btn")->isEnabled());
    EXPECT_EQ(page->ownersPanel()->navigator()->visibleButtons(), widgets::kMoveAndRefreshButtons);
    EXPECT_FALSE(page->ownersPanel()->editing());
    // Insert and delete of the list navigator can be used while browsing.
    EXPECT_TRUE(page->listNavigator()->button(widgets::NavButton::Insert)->isEnabled());
    EXPECT_TRUE(page->listNavigator()->button(widgets::NavButton::Delete)->isEnabled());

    // Editing.
    page->enterView(); // idempotent
    child<QToolButton>(*page, "UnLock_Obj_Btn")->click();
    ASSERT_TRUE(objects.isObjectOpen());
    EXPECT_FALSE(page->listGroup()->isVisibleTo(page));
    EXPECT_TRUE(page->editGroup()->isVisibleTo(page));
    // Editing shows only the second tab and keeps the first one current.
    EXPECT_TRUE(pane.isTabVisible(1));
    EXPECT_FALSE(pane.isTabVisible(2));
    EXPECT_EQ(pane.currentIndex(), 0);
    EXPECT_TRUE(child<QToolButton>(*page, "Address_Btn")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(*page, "DBEdit_MOUNT_KOEFF")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*page, "DBEdit_ID_OBJ")->text(), QStringLiteral("60"));
    // The identifier is shown but cannot be typed into; it changes only through the "№" command.
    EXPECT_TRUE(child<QLineEdit>(*page, "DBEdit_ID_OBJ")->isReadOnly());
    EXPECT_EQ(page->ownersPanel()->navigator()->visibleButtons(), widgets::kAllButtons);
    EXPECT_TRUE(page->ownersPanel()->editing());
    EXPECT_EQ(page->shownSeismicity(), 2);
    // Clicking a box writes its value into the edited object and unticks the others, so only one
    // value is chosen.
    child<QCheckBox>(*page, "glCheckBoxBase3")->click();
    EXPECT_EQ(objects.Obj_Base_DSet.value(QStringLiteral("SEISMICITY_OBJ")).toInt(), 3);
    EXPECT_EQ(page->shownSeismicity(), 3);
    EXPECT_FALSE(child<QCheckBox>(*page, "glCheckBoxBase2")->isChecked());

    // Back to browsing: the tab paints with the owners of the list again
    // (cell editors of the editing mode must not outlive it).
    page->leaveEdit();
    // The order follows the main window: the page leaves editing, the object closes, the list
    // reopens and the page browses again.
    objects.CloseEditObj();
    objects.list.openList();
    page->enterView();
    pane.resize(1200, 800);
    pane.show();
    QApplication::processEvents();
    // The shown pane is painted, which reaches every cell of the grid; a non-null grab means the
    // painting went through.
    EXPECT_FALSE(pane.grab().isNull());
    EXPECT_FALSE(page->ownersPanel()->editing());
    // Back on the list's owners, the share is shown as "1/2" again.
    EXPECT_EQ(page->ownersPanel()->grid()->model()->index(0, 2).data().toString(), QStringLiteral("1/2"));
}

// The status column tells, as a tooltip, who holds a lock and since when;
// a free object has none.
TEST_F(PageTest, TheStatusColumnTellsWhoHoldsTheLock)
{
    insertObject(7);
    insertObject(8);
    // A work session for executor 2 on a named workstation, so the lock on object 7 can be traced
    // to it.
    exec(QStringLiteral("insert into WORK_SESSIONS (SESSION_ID, EXECUTER_CODE, WORKSTATION, STARTED_AT, LAST_SEEN) "
                        "values (4242, 2, 'KABINET-2', current_timestamp, current_timestamp)"));
    exec(QStringLiteral("update OBJ set USAGE_FLAG = 1, EXECUTER_CODE = 2, LOCK_SESSION = 4242, "
                        "LOCK_TAKEN = timestamp '2026-12-13 09:15:00' where ID_OBJ = 7"));
    objects.list.openList();
    QAbstractItemModel* model = page->listGrid()->model();
    int statusColumn = -1;
    // Finds the status column by its header rather than by its position.
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Статус")) statusColumn = c;
    ASSERT_GE(statusColumn, 0);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, statusColumn).data().toString(), QStringLiteral("Корегується"));
    EXPECT_EQ(model->index(0, statusColumn).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Виконавець: Шевчук Андрій Іванович; робоча станція: KABINET-2; з 13.12.2026 09:15"));
    EXPECT_EQ(model->index(1, statusColumn).data().toString(), QStringLiteral("Закритий"));
    // A free object has no tooltip at all, not even an empty one.
    EXPECT_FALSE(model->index(1, statusColumn).data(Qt::ToolTipRole).isValid());
}

} // namespace
