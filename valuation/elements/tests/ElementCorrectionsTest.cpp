// Corrections of a letter's construction elements on a fresh demo database,
// with the dialogs played by scripted steps: choosing another element,
// adding one the analog lacks, additional equipment, group shares, the
// basement correction, engineering equipment, facings and the structure's
// unit price.

#include "valuation/testing/ValuationTest.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "valuation/elements/BasementCorrectForm.h"
#include "valuation/elements/ConstrPercForm.h"
#include "valuation/elements/DataSelectConstr.h"
#include "valuation/elements/DialogResults.h"
#include "valuation/elements/ElementCorrections.h"
#include "valuation/elements/DataSelEng.h"
#include "valuation/elements/EngineeringServForm.h"
#include "valuation/elements/FormSelectConstrElems.h"
#include "valuation/elements/SelAccountForm.h"
#include "valuation/elements/SelectFacingForm.h"
#include "valuation/forms/CalculationPage.h"
#include "valuation/rules/element_groups.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace valuation::testing {
namespace {

using dataset::Dataset;
using widgets::Answer;
using widgets::MessageKind;

constexpr double kDoorAt500 = 2030100099; // a test element of the doors' class priced 500

// In the element selection dialog: the element's group, then the element, then "Так".
void pickElement(QDialog& dialog, double constrCode)
{
    // dynamic_cast to a reference throws std::bad_cast when the dialog is of another class, so a
    // step routed to the wrong dialog fails loudly instead of driving the wrong widgets.
    auto& form = dynamic_cast<TFormSelectConstrElems&>(dialog);
    Dataset& groups = datasetOf(form.groupGrid());
    // The group is found by rounding the element code to thousands. For example, 2030100099 / 1000
    // = 2030100.099, which rounds to 2030100 and multiplies back to 2030100000. An ASSERT inside
    // this void helper only returns from the helper, so on a failed locate the OK is never
    // clicked.
    ASSERT_TRUE(groups.locate(QStringLiteral("CONSTR_CODE"), std::round(constrCode / 1000) * 1000)) << constrCode;
    ASSERT_TRUE(datasetOf(form.elementGrid()).locate(QStringLiteral("CONSTR_CODE"), constrCode)) << constrCode;
    form.okButton()->click();
}

// The text is set programmatically and OK is clicked at once, so whatever validation OK performs
// runs on exactly this text.
void typeAndConfirm(QLineEdit* entry, QPushButton* ok, const QString& text)
{
    entry->setText(text);
    ok->click();
}

// A letter 38 m round on 100 m2 valued by an analog, at wear 20.
LetterSpec fromAnalog(const QString& letter, int type, int code, double volume, double price)
{
    LetterSpec l = analogLetter(letter, {type, code}, price, {volume, 38.0, 100.0}, 20);
    l.wear = 20.0;
    return l;
}

class ElementCorrectionsTest : public ValuationTest {
protected:
    // Prepares the object from the given letters and adds, in the same transaction, a test door
    // element 2030100099 priced 500 to 600 and facing 9 priced 20. extra runs after those inserts.
    // It then builds the corrections over obj and ndi and stands on the first letter.
    void openWith(std::vector<LetterSpec> letters, const std::function<void(fb::Transaction&)>& extra = {})
    {
        // Read before std::move hands the vector to prepareObject, after which letters must not be
        // used.
        const QString first = letters.front().letter;
        prepareObject(std::move(letters), [&](fb::Transaction& tr) {
            fb::execute(tr, QStringLiteral("insert into ELEMENTS_DICTIONARY (CONSTR_CODE, CODE, PRICE_MIN, PRICE_MAX, "
                                           "NAME_FULL, NAME_SHORT, MEASUREMENT_UNIT) values (2030100099, 'Л.1.0.99', 500, "
                                           "600, 'Двері тестові', 'Двері тестові', 4)"));
            fb::execute(tr, QStringLiteral("insert into FACING (CODE, PRICE, NAME_FULL, NAME_SHORT) "
                                           "values (9, 20, 'Облицювання тестове', 'Тестове')"));
            if (extra) extra(tr);
        });
        corrections = std::make_unique<ElementCorrections>(*obj, *ndi);
        ASSERT_TRUE(open(kObjectId));
        ASSERT_TRUE(locateLetter(first));
    }
    double value(Dataset& ds, const char* field) { return ds.field(QString::fromLatin1(field)).asDouble(); }

    // Steps are queued with scriptNext under a dialog's object name. For example,
    // "frmSelectFacing" matches the name that TfrmSelectFacing gives itself.
    widgets::ScriptedDialogRunner dialogs;
    // Declared after dialogs, so the runner exists before this scope installs it and is destroyed
    // only after the installation ends.
    widgets::ScopedDialogRunner dialogsInstalled{dialogs};
    std::unique_ptr<ElementCorrections> corrections;

    void TearDown() override
    {
        // The corrections are destroyed first, while the scripted runner is still installed, and
        // only then are the runner's records checked.
        corrections.reset();
        EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
        // Any step that was queued but never consumed means an expected dialog never opened, and
        // the test fails.
        EXPECT_EQ(dialogs.pendingSteps(), 0);
        ValuationTest::TearDown();
    }
};

// ------------------------------------------------------------------ choosing another element

TEST_F(ElementCorrectionsTest, AReplacedElementKeepsTheAnalogWeightAndTakesTheNewCost)
{
    LetterSpec house = fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150);
    house.basementHeight = 1.5;
    openWith({house});
    // Two cases share one letter: the walls take their element with height factor 1.0, while the
    // foundation is multiplied by the letter's basement height 1.5.
    struct Case {
        int group;
        double chosen;      // its PRICE_MIN
        double chosenPrice;
        double height;      // the letter's basement height enters the foundation only
    } cases[] = {{kGroupWalls, 1930100003, 2400, 1.0}, {kGroupFoundation, 1920100002, 2700, 1.5}};
    for (const Case& c : cases) {
        Dataset& ds = group(c.group);
        ds.first();
        const double priceOld = value(ds, "PRICE_OLD");
        const double percentageOld = value(ds, "PERCENTAGE_OLD");
        const double current = value(ds, "CONSTR_CODE");
        const QString code = ds.field("CODE").asString();
        ASSERT_GT(priceOld, 0);
        // The step captures c, code and current by reference. This holds because the runner calls
        // it during the edit-button call below, while this loop iteration is still alive.
        dialogs.scriptNext("FormSelectConstrElems", [&](QDialog& d) {
            auto& form = dynamic_cast<TFormSelectConstrElems&>(d);
            // The element replaced is shown, and the lists stand on it.
            EXPECT_TRUE(form.replacedBox()->isVisibleTo(&form));
            EXPECT_EQ(form.replacedBox()->title(), QStringLiteral("Замінюємий конструктивний елемент - ") + code);
            EXPECT_EQ(form.classCode(), GroupDictionaryClass(c.group));
            EXPECT_EQ(datasetOf(form.elementGrid()).field("CONSTR_CODE").asDouble(), current);
            pickElement(d, c.chosen);
        });
        // Opening the selection from NAME_FULL replaces the element of the current row rather than
        // adding one.
        corrections->DBGrid_Obj_Calc_EditButtonClick(c.group, QStringLiteral("NAME_FULL"));
        ASSERT_TRUE(ds.isEditing()) << "the row stays in edit until it is posted";
        // The leading 0 is the row's facing price, which is none here. The facing test below uses
        // the same shape, with (100 + 20) / 100 × 1.5 giving 1.8.
        const double koeff = (0 + c.chosenPrice) / priceOld * c.height;
        EXPECT_EQ(value(ds, "CONSTR_CODE"), c.chosen);
        // The old price and weight stay those of the analog, while the new price and coefficient
        // carry the change.
        EXPECT_EQ(value(ds, "PRICE_OLD"), priceOld);
        EXPECT_EQ(value(ds, "PERCENTAGE_OLD"), percentageOld);
        EXPECT_EQ(value(ds, "PRICE_NEW"), c.chosenPrice);
        EXPECT_NEAR(value(ds, "KOEFF"), koeff, 1e-12);
        EXPECT_NEAR(value(ds, "PERCENTAGE_NEW"), koeff * percentageOld, 1e-9) << "not rounded";
        EXPECT_NEAR(value(ds, "UNITARY_PRICE"), koeff * priceOld, 1e-9);
        ds.post();
        EXPECT_GT(value(ds, "PERCENTAGE_ADD"), 0) << "the post renormalised the weights";
    }
    EXPECT_TRUE(stops().isEmpty()) << stops().join('\n').toStdString();
}

TEST_F(ElementCorrectionsTest, AnAddedElementAsksItsQuantityAndWeighsItInTheLetter)
{
    LetterSpec house = fromAnalog(QStringLiteral("А"), 1, 1, 100, 250);
    house.wear = 25.0;
    openWith({house});
    Dataset& doors = group(kGroupDoors);
    // A freshly appended row has no element, so the dialog opens with nothing to replace and the
    // quantity question follows.
    doors.append();
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) {
        EXPECT_FALSE(dynamic_cast<TFormSelectConstrElems&>(d).replacedBox()->isVisibleTo(&d)) << "nothing is replaced";
        pickElement(d, kDoorAt500);
    });
    // Not a number: the dialog comes back, empty.
    dialogs.scriptNext("Sel_account_form", [](QDialog& d) {
        auto& form = dynamic_cast<TSel_account_form&>(d);
        EXPECT_EQ(form.prompt()->text(), QStringLiteral("Введіть кількість Штука :"));
        typeAndConfirm(form.entry(), form.okButton(), QStringLiteral("два"));
    });
    // Steps are consumed in order, so the dialog that reopens after "два" meets this second step
    // with an empty entry.
    dialogs.scriptNext("Sel_account_form", [](QDialog& d) {
        auto& form = dynamic_cast<TSel_account_form&>(d);
        EXPECT_TRUE(form.entry()->text().isEmpty());
        typeAndConfirm(form.entry(), form.okButton(), QStringLiteral("2"));
    });
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupDoors, QStringLiteral("CODE"));
    ASSERT_TRUE(doors.isEditing());
    // 2 units at 500 in a letter of 100 m3 at 250 per m3: 4 % of its cost.
    EXPECT_DOUBLE_EQ(value(doors, "PERCENTAGE_OLD"), 4.0);
    EXPECT_DOUBLE_EQ(value(doors, "KOEFF"), 1.0);
    EXPECT_DOUBLE_EQ(value(doors, "PERCENTAGE_NEW"), 4.0);
    EXPECT_EQ(value(doors, "PRICE_OLD"), 500.0);
    EXPECT_EQ(value(doors, "PRICE_NEW"), 500.0);
    EXPECT_EQ(value(doors, "UNITARY_PRICE"), 500.0);
    EXPECT_EQ(value(doors, "USER_KOEFF"), 1.0);
    EXPECT_EQ(value(doors, "NEW_COUNT"), 2.0);
    EXPECT_EQ(value(doors, "WILLINGNESS_PERCENTAGE"), 100.0);
    EXPECT_EQ(value(doors, "WEAR_PERCENTAGE"), 25.0) << "the letter's wear";
    EXPECT_EQ(doors.field("CODE").asString(), QStringLiteral("Л.1.0.99"));
    doors.post();
    EXPECT_GT(value(doors, "PERCENTAGE_ADD"), 0) << "the post renormalised the weights";
}

TEST_F(ElementCorrectionsTest, CancellingTheQuantityWritesNothing)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 100, 250)});
    Dataset& doors = group(kGroupDoors);
    // The appended row is cancelled at the end so that no half-filled row is left for the
    // fixture's teardown.
    doors.append();
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) { pickElement(d, kDoorAt500); });
    dialogs.scriptNext("Sel_account_form", [](QDialog& d) { dynamic_cast<TSel_account_form&>(d).cancelButton()->click(); });
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupDoors, QStringLiteral("CODE"));
    EXPECT_TRUE(doors.isEditing());
    // The chosen element is not written into the row until its quantity is confirmed, so
    // cancelling leaves even the code empty.
    EXPECT_TRUE(doors.field("CONSTR_CODE").isNull());
    EXPECT_TRUE(doors.field("PRICE_OLD").isNull());
    doors.cancel();
}

// A quantity so large that the element's weight, or a figure the letter
// computes from it, has no finite value: refused with a message naming the
// quantity and the figure, and nothing is written.
TEST_F(ElementCorrectionsTest, AQuantityWithoutFiniteFiguresIsRefused)
{
    // A letter of 10 m3 at 250: a cost of 2500.
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 10, 250)});
    Dataset& doors = group(kGroupDoors);
    const struct {
        const char* quantity;
        QString figure;
    } cases[] = {
        // 500 x 1e306 x 100: no weight at all
        {"1e306", QStringLiteral("Питома вага(%)")},
        // a weight of 2e304 %, which no share of the letter's total can hold
        {"1e303", QStringLiteral("Скориг. питома вага(%)")},
    };
    for (const auto& c : cases) {
        // Failures inside this loop are labelled with the quantity being tried.
        SCOPED_TRACE(c.quantity);
        // Cleared per case, so stops() holds only the message of this case.
        messages.reset();
        doors.append();
        dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) { pickElement(d, kDoorAt500); });
        // c is captured by reference. This holds because the step runs inside the click below,
        // within the same iteration.
        dialogs.scriptNext("Sel_account_form", [&c](QDialog& d) {
            auto& form = dynamic_cast<TSel_account_form&>(d);
            typeAndConfirm(form.entry(), form.okButton(), QString::fromLatin1(c.quantity));
        });
        corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupDoors, QStringLiteral("CODE"));
        EXPECT_EQ(stops(), QStringList{uncomputableFigureText(kQuantityLabel, c.figure)});
        EXPECT_TRUE(doors.field("CONSTR_CODE").isNull());
        EXPECT_TRUE(doors.field("PERCENTAGE_OLD").isNull());
        // Cancelling discards the appended row, so the next append starts from an empty row.
        doors.cancel();
    }
    // A large quantity whose figures are finite is weighed as usual.
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) { pickElement(d, kDoorAt500); });
    dialogs.scriptNext("Sel_account_form", [](QDialog& d) {
        auto& form = dynamic_cast<TSel_account_form&>(d);
        typeAndConfirm(form.entry(), form.okButton(), QStringLiteral("1e6"));
    });
    messages.reset();
    doors.append();
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupDoors, QStringLiteral("CODE"));
    EXPECT_TRUE(stops().isEmpty());
    // 500 × 1e6 = 5e8, and 5e8 / 2500 × 100 = 2e7 %. This is large but finite, so it is accepted
    // without a message.
    EXPECT_DOUBLE_EQ(value(doors, "PERCENTAGE_OLD"), 2e7);
    doors.cancel();
}

TEST_F(ElementCorrectionsTest, AnElementCannotBeAddedToALetterWithoutCost)
{
    LetterSpec house = fromAnalog(QStringLiteral("А"), 1, 1, 100, 250);
    // A null price gives the letter no cost to weigh an added element against.
    house.price = QVariant();
    openWith({house});
    Dataset& doors = group(kGroupDoors);
    doors.append();
    // Only the element dialog is scripted, so if a quantity dialog opened here the runner would
    // record a failure.
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) { pickElement(d, kDoorAt500); });
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupDoors, QStringLiteral("CODE"));
    EXPECT_EQ(stops(), QStringList{kNoLetterCostText});
    EXPECT_TRUE(doors.field("CONSTR_CODE").isNull());
    doors.cancel();
}

TEST_F(ElementCorrectionsTest, AdditionalEquipmentGoesOnlyIntoANewRowWithItsWeight)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    Dataset& adds = group(kGroupAdditionalEquipment);
    // The analog gives the letter some equipment rows, and the first of them is current for the
    // click below.
    ASSERT_GT(adds.recordCount(), 0);
    // A row that has an element: no dialog at all (an unscripted one would fail).
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupAdditionalEquipment, QStringLiteral("CODE"));
    EXPECT_TRUE(dialogs.executed().isEmpty());

    adds.append();
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) {
        auto& form = dynamic_cast<TFormSelectConstrElems&>(d);
        // The equipment dialog is restricted to class 208.
        EXPECT_EQ(form.classCode(), 208);
        pickElement(d, 2080100002);  // a brick fireplace, 1.5 %
    });
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupAdditionalEquipment, QStringLiteral("NAME_FULL"));
    EXPECT_EQ(value(adds, "PERCENTAGE_OLD"), 1.5);
    EXPECT_EQ(value(adds, "PERCENTAGE_NEW"), 1.5);
    EXPECT_EQ(value(adds, "KOEFF"), 1.0);
    EXPECT_EQ(value(adds, "USER_KOEFF"), 1.0);
    EXPECT_EQ(value(adds, "WEAR_PERCENTAGE"), 20.0);
    // The weight comes from the element as a share and no quantity dialog is scripted, so the row
    // gets no unit price.
    EXPECT_EQ(value(adds, "UNITARY_PRICE"), 0.0);
    adds.post();
    EXPECT_GT(value(adds, "PERCENTAGE_ADD"), 0);
}

TEST_F(ElementCorrectionsTest, ALumpFinishWithoutUnitCostIgnoresTheButton)
{
    // Analog 1-5 finishes its inside as a lump without a unit cost.
    openWith({fromAnalog(QStringLiteral("А"), 1, 5, 170, 2480)});
    Dataset& inside = group(kGroupDecorInternal);
    // The lump finish row is identified by its code, and the assertion checks that it has no unit
    // price.
    ASSERT_TRUE(inside.locate(QStringLiteral("CONSTR_CODE"), 1980000000.0));
    ASSERT_EQ(value(inside, "UNITARY_PRICE"), 0.0);
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupDecorInternal, QStringLiteral("CODE"));
    EXPECT_TRUE(dialogs.executed().isEmpty());
    // The row is not even put into edit mode when the button is ignored.
    EXPECT_FALSE(inside.isEditing());
}

// ------------------------------------------------------------------ the selection dialog

TEST_F(ElementCorrectionsTest, TheSelectionListsStandOnTheElementAndNarrowBySearch)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    // The selection data is exercised directly, without its dialog, over the test's connection.
    Tdata_select_constr_form data(*znt);
    data.open(GroupDictionaryClass(kGroupDoors));
    EXPECT_TRUE(data.locateElement(2030100002));
    // Locating an element also moves the group list to that element's group.
    EXPECT_EQ(data.IBClientGetGroupConstr.field("CONSTR_CODE").asDouble(), 2030100000.0);
    EXPECT_EQ(data.IBClientGetConstr.field("CONSTR_CODE").asDouble(), 2030100002.0);
    // Only the group's elements are listed: 2030100000 to 2030200000.
    for (int i = 0; i < data.IBClientGetConstr.recordCount(); ++i) {
        const double code = data.IBClientGetConstr.rowAt(i).asDouble("CONSTR_CODE");
        // Every element listed lies above its group code and at most one thousand group steps
        // further on, from 2030100000 to 2030200000.
        EXPECT_TRUE(code > 2030100000 && code <= 2030200000) << code;
    }
    EXPECT_FALSE(data.locateElement(5));
    // An unknown code leaves the group list on its first row.
    EXPECT_EQ(data.IBClientGetGroupConstr.recNo(), 0);

    // The code box keeps the codes that begin with the text, in any case.
    data.IBClientGetGroupConstr.first();
    // Called by hand after first() so that all counts the element list of the first group.
    data.IBClientGetGroupConstrAfterScroll();
    const int all = data.IBClientGetConstr.recordCount();
    // Lower-case "л.1.0.2" still matches the code "Л.1.0.2…" of the group, and only one element
    // begins with it.
    EXPECT_TRUE(data.searchElements(Tdata_select_constr_form::Box::Code, QStringLiteral("л.1.0.2"), false));
    EXPECT_EQ(data.IBClientGetConstr.recordCount(), 1);
    // A name found nowhere: nothing matches and the whole group shows again.
    EXPECT_FALSE(data.searchElements(Tdata_select_constr_form::Box::Name, QStringLiteral("%"), false));
    EXPECT_EQ(data.IBClientGetConstr.recordCount(), all);
    EXPECT_TRUE(data.searchElements(Tdata_select_constr_form::Box::Name, QStringLiteral("ВХІДНІ"), false));
    EXPECT_EQ(data.IBClientGetConstr.field("CONSTR_CODE").asDouble(), 2030100002.0);
    data.close();
}

TEST_F(ElementCorrectionsTest, ASearchThatFindsNothingBeepsInTheDialog)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    dialogs.scriptNext("FormSelectConstrElems", [&](QDialog& d) {
        auto& form = dynamic_cast<TFormSelectConstrElems&>(d);
        Dataset& elements = datasetOf(form.elementGrid());
        const int all = elements.recordCount();
        form.elementNameBox()->setText(QStringLiteral("немає такого"));
        // The handler is called directly, as if the user had edited the name box.
        form.searchBoxChanged(form.elementNameBox());
        // A search that finds nothing beeps once and leaves the list whole rather than empty.
        EXPECT_EQ(messages.beeps(), 1);
        EXPECT_EQ(elements.recordCount(), all);
        form.elementCodeBox()->setText(QStringLiteral("Б.1.0.3"));
        form.searchBoxChanged(form.elementCodeBox());
        EXPECT_TRUE(form.elementNameBox()->text().isEmpty()) << "the other box of the list is emptied";
        EXPECT_EQ(elements.recordCount(), 1);
        // The label follows the element the narrowed list now stands on.
        EXPECT_EQ(form.elementNameLabel()->text(), elements.field("NAME_FULL").asString());
        d.reject();
    });
    // Rejecting the dialog makes chooseElement return no value, so the walls row is left as it
    // was.
    EXPECT_FALSE(corrections->chooseElement(kGroupWalls, 0).has_value());
}

// ------------------------------------------------------------------ group shares

class GroupSharesTest : public ElementCorrectionsTest {
protected:
    // A letter of 270 m3 at 4150 with one wall and two partitions written directly.
    void openShares()
    {
        LetterSpec l = demoHouse();
        // Resetting elementsFrom keeps the analog's elements out, so the three inserted below are
        // the only ones.
        l.elementsFrom.reset(); // the elements are the test's own
        l.wear = 10.0;
        openWith({l}, [](fb::Transaction& tr) {
            // The wall carries weight 24 at unit price 3400. The two partitions carry weights 3
            // and 1 at 600 and 400. These feed the quantity formulas below.
            insertElement(tr, 100, QStringLiteral("А"), 1930100001, 24.0, 3400, 10);
            insertElement(tr, 100, QStringLiteral("А"), 1970100001, 3.0, 600, 10);
            insertElement(tr, 100, QStringLiteral("А"), 1970100002, 1.0, 400, 10);
        });
    }
    void setShare(Dataset& ds, int row, double share)
    {
        // Each share is posted at once, as a user leaving the cell would do, before OK reads the
        // shares.
        ds.moveTo(row);
        ds.edit();
        ds.field("PERC").setValue(share);
        ds.post();
    }
};

TEST_F(GroupSharesTest, AGroupOfOneRowIsAllOfItsQuantity)
{
    openShares();
    Dataset& walls = group(kGroupWalls);
    ASSERT_EQ(walls.recordCount(), 1);
    const double percentageOld = value(walls, "PERCENTAGE_OLD");
    dialogs.scriptNext("Constr_Perc_Form", [&](QDialog& d) {
        auto& form = dynamic_cast<TConstr_Perc_Form&>(d);
        EXPECT_DOUBLE_EQ(value(walls, "PERC"), 100.00);
        // Q = 270 x 4150 x 24 / (3400 x 100) units.
        EXPECT_NEAR(form.quantity(), 270.0 * 4150 * 24 / (3400 * 100), 1e-9);
        form.okButton()->click();
    });
    corrections->PercBtn1Click(kGroupWalls);
    EXPECT_TRUE(stops().isEmpty()) << stops().join('\n').toStdString();
    // A single row always holds 100 % of its group's quantity, so its weight comes back unchanged.
    EXPECT_NEAR(value(walls, "PERCENTAGE_OLD"), percentageOld, 1e-9) << "all of the quantity gives the same weight";
    EXPECT_DOUBLE_EQ(value(walls, "KOEFF"), 1.0);
    EXPECT_FALSE(walls.isEditing());
    // The result is not saved yet; it stays pending on the connection.
    EXPECT_TRUE(znt->ChangesPending()) << "the changes wait for the appraiser";
}

TEST_F(GroupSharesTest, SharesMustAddUpTo100AndRedistributeTheWeights)
{
    openShares();
    Dataset& parts = group(kGroupPartitions);
    ASSERT_EQ(parts.recordCount(), 2);
    // Q = V x P x (3 / 600 + 1 / 400) / 100.
    const double q = 270.0 * 4150 * 3 / (600 * 100) + 270.0 * 4150 * 1 / (400 * 100);
    dialogs.scriptNext("Constr_Perc_Form", [&](QDialog& d) {
        auto& form = dynamic_cast<TConstr_Perc_Form&>(d);
        // Shares of the quantity: 3 / 600 against 1 / 400, two decimals.
        EXPECT_DOUBLE_EQ(parts.rowAt(0).asDouble("PERC"), 66.67);
        EXPECT_DOUBLE_EQ(parts.rowAt(1).asDouble("PERC"), 33.33);
        setShare(parts, 0, 50.0);
        // 50 + 49.98 = 99.98. This is not 100, so OK shows a stop message and keeps the dialog
        // open until the second share is set back to 50.
        setShare(parts, 1, 49.98);
        form.okButton()->click();
        EXPECT_EQ(messages.shown(MessageKind::Stop).size(), 1);
        EXPECT_EQ(d.result(), QDialog::Rejected) << "the dialog stays open";
        setShare(parts, 1, 50.0);
        form.okButton()->click();
    });
    corrections->PercBtn1Click(kGroupPartitions);
    // Exactly one stop message is recorded, from the first attempt; the accepted second attempt
    // adds none.
    EXPECT_EQ(stops(), QStringList{kSharesNot100Text});
    const double volumeCost = 270.0 * 4150;
    // 600 × 84.0375 × 50 / 1120500 = 2.25 and 400 × 84.0375 × 50 / 1120500 = 1.5. The even split
    // takes the partitions' weights from 3 and 1 to these values.
    EXPECT_NEAR(parts.rowAt(0).asDouble("PERCENTAGE_OLD"), 600 * q * 50 / volumeCost, 1e-9);
    EXPECT_NEAR(parts.rowAt(1).asDouble("PERCENTAGE_OLD"), 400 * q * 50 / volumeCost, 1e-9);
    EXPECT_NEAR(parts.rowAt(0).asDouble("PERCENTAGE_NEW"), 600 * q * 50 / volumeCost, 1e-9);
}

TEST_F(GroupSharesTest, CancelDiscardsEverythingTheDialogChanged)
{
    openShares();
    Dataset& parts = group(kGroupPartitions);
    const double percentageOld = parts.rowAt(0).asDouble("PERCENTAGE_OLD");
    dialogs.scriptNext("Constr_Perc_Form", [&](QDialog& d) {
        setShare(parts, 0, 30.0);
        dynamic_cast<TConstr_Perc_Form&>(d).cancelButton()->click();
    });
    corrections->PercBtn1Click(kGroupPartitions);
    EXPECT_FALSE(znt->ChangesPending());
    EXPECT_FALSE(anyPending());
    // Cancel restores the rows themselves as well as the pending flags, so the edited share is
    // null again in memory and in the database.
    EXPECT_TRUE(parts.rowAt(0).isNull("PERC"));
    EXPECT_EQ(parts.rowAt(0).asDouble("PERCENTAGE_OLD"), percentageOld);
    EXPECT_TRUE(dbValue("select PERC from OBJECT_ELEMENTS where ID_OBJ = 100 and CONSTR_CODE = 1970100001").isNull());
}

TEST_F(GroupSharesTest, AGroupWithoutUnitCostIsNotRedistributed)
{
    openShares();
    Dataset& parts = group(kGroupPartitions);
    parts.first();
    parts.edit();
    // With a zero unit price the quantity formula, which divides by the price, has nothing to
    // give.
    parts.field("PRICE_OLD").setValue(0.0);
    parts.post();
    // Saving and clearing the pending flag first ensures that the state checked after the click
    // comes from the button alone.
    obj->SaveObjectChanges();
    znt->SetChangesPending(false);
    corrections->PercBtn1Click(kGroupPartitions);
    EXPECT_EQ(stops(), QStringList{kNoGroupQuantityText});
    EXPECT_TRUE(dialogs.executed().isEmpty());
}

TEST_F(GroupSharesTest, ThePercentButtonOfThePageOpensTheDialogAndIsDisabledMeanwhile)
{
    openShares();
    CalculationPage page(*obj);
    corrections->attachTo(page);
    QToolButton* button = page.percentButton(kGroupPartitions);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    dialogs.scriptNext("Constr_Perc_Form", [&](QDialog& d) {
        // The page's button is disabled while the dialog runs, so a second click cannot open
        // another dialog.
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(dynamic_cast<TConstr_Perc_Form&>(d).group(), kGroupPartitions);
        d.reject();
    });
    button->click();
    // The button is enabled again once the dialog has been rejected.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(dialogs.executed(), QStringList{"Constr_Perc_Form"});
}

// ------------------------------------------------------------------ basement

TEST_F(ElementCorrectionsTest, TheBasementValuedApartReducesTheFoundation)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    Dataset& letters = obj->Obj_Main_DSet;
    const auto answer = [&](const QString& text) {
        dialogs.scriptNext("Basement_Correct_Form", [text](QDialog& d) {
            auto& form = dynamic_cast<TBasement_Correct_Form&>(d);
            form.entry()->setText(text);
            form.okButton()->click();
        });
    };
    // Not a number: the dialog comes back with the stored area (none yet).
    dialogs.scriptNext("Basement_Correct_Form", [](QDialog& d) {
        auto& form = dynamic_cast<TBasement_Correct_Form&>(d);
        EXPECT_EQ(form.entry()->text(), QStringLiteral("0"));
        form.entry()->setText(QStringLiteral("п'ятдесят"));
        form.okButton()->click();
        // A non-numeric area ends the dialog with the retry result, and it reopens; the next
        // queued step answers 50.
        EXPECT_EQ(d.result(), kRetryResult);
    });
    answer(QStringLiteral("50"));
    corrections->Basement_BtnClick();
    // The coefficient is posted into the foundation row, and the area is stored on the letter
    // alongside it.
    EXPECT_DOUBLE_EQ(group(kGroupFoundation).field("USER_KOEFF").asDouble(), 0.65);
    EXPECT_FALSE(group(kGroupFoundation).isEditing()) << "posted";
    EXPECT_EQ(letters.field("ADJUST_AREA_BASEMENT").asDouble(), 50.0);

    // Again: the adjusted area is shown; the same value changes nothing.
    const int recalculations = obj->recalculationCount();
    dialogs.scriptNext("Basement_Correct_Form", [](QDialog& d) {
        auto& form = dynamic_cast<TBasement_Correct_Form&>(d);
        EXPECT_EQ(form.entry()->text(), QStringLiteral("50"));
        form.okButton()->click();
    });
    corrections->Basement_BtnClick();
    EXPECT_EQ(obj->recalculationCount(), recalculations);

    // 143 m2 of 100: 1 - 1.001 is no coefficient.
    answer(QStringLiteral("143"));
    corrections->Basement_BtnClick();
    EXPECT_EQ(stops(), QStringList{kImpossibleBasementText});
    // A refused area leaves both the coefficient and the stored area from the accepted 50.
    EXPECT_DOUBLE_EQ(group(kGroupFoundation).field("USER_KOEFF").asDouble(), 0.65);
    EXPECT_EQ(letters.field("ADJUST_AREA_BASEMENT").asDouble(), 50.0);
}

// A letter stored with a basement height so large that the foundation's
// coefficient has no finite value: the correction is refused with the
// field's name and the basement area stays as it was.
TEST_F(ElementCorrectionsTest, ABasementCorrectionTheFoundationRefusesLeavesTheAreaAsItWas)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)}, [](fb::Transaction& tr) {
        // Raises every letter's basement height to 1e308; the foundation's coefficient is
        // multiplied by the basement height, as the replacement test shows.
        fb::execute(tr, QStringLiteral("update OBJECTS set BASEMENT_HEIGHT = 1e308"));
    });
    Dataset& found = group(kGroupFoundation);
    ASSERT_GT(value(found, "PRICE_OLD"), 0.0);
    const double userKoeff = value(found, "USER_KOEFF");
    dialogs.scriptNext("Basement_Correct_Form", [](QDialog& d) {
        auto& form = dynamic_cast<TBasement_Correct_Form&>(d);
        form.entry()->setText(QStringLiteral("50"));
        form.okButton()->click();
    });
    corrections->Basement_BtnClick();
    EXPECT_EQ(stops(), QStringList{uncomputableFigureText(QStringLiteral("Додат. коеф."), QStringLiteral("Коеф."))});
    EXPECT_EQ(value(found, "USER_KOEFF"), userKoeff);
    // A refused correction stores no area at all, so the field stays null.
    EXPECT_TRUE(obj->Obj_Main_DSet.field("ADJUST_AREA_BASEMENT").isNull());
}

TEST_F(ElementCorrectionsTest, NoBasementCorrectionWithoutABaseArea)
{
    LetterSpec house = fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150);
    house.areaFloor1 = QVariant();
    openWith({house});
    // Without a ground-floor area the correction stops before any dialog opens.
    corrections->Basement_BtnClick();
    EXPECT_EQ(stops(), QStringList{kNoBaseAreaForBasementText});
    EXPECT_TRUE(dialogs.executed().isEmpty());
}

// The area goes with the foundation's coefficient: a foundation row that
// cannot be posted is shown, and the letter keeps the area it had.
TEST_F(ElementCorrectionsTest, ARefusedFoundationKeepsTheBasementAreaAndIsShown)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    Dataset& found = group(kGroupFoundation);
    const double coefficient = found.field("USER_KOEFF").asDouble();
    // Every post of the foundation throws, which lets the test observe how the area is rolled
    // back.
    found.on(dataset::Event::BeforePost, [](Dataset&) { throw std::runtime_error("rule failed"); });
    dialogs.scriptNext("Basement_Correct_Form", [](QDialog& d) {
        auto& form = dynamic_cast<TBasement_Correct_Form&>(d);
        form.entry()->setText(QStringLiteral("50"));
        form.okButton()->click();
    });
    corrections->Basement_BtnClick();
    // The message is the stop prefix followed by the exception's what() text.
    EXPECT_EQ(stops(), QStringList{QStringLiteral("Виникла помилка - rule failed")});
    EXPECT_EQ(obj->Obj_Main_DSet.field("ADJUST_AREA_BASEMENT").asDouble(), 0.0);
    EXPECT_FALSE(obj->Obj_Main_DSet.isEditing());
    // The unposted coefficient is discarded here; afterwards the row shows the coefficient it had
    // before.
    found.cancel();
    EXPECT_DOUBLE_EQ(found.field("USER_KOEFF").asDouble(), coefficient);
}

// ------------------------------------------------------------------ engineering equipment

TEST_F(ElementCorrectionsTest, EngineeringWeightsFollowTheLetterVolume)
{
    // Letters of analog 1-1 without elements; 1-1's notes give 2070100001 a
    // nominal 2.50, which the straight line overrides.
    std::vector<LetterSpec> letters;
    for (const auto& [code, volume] : std::vector<std::pair<QString, double>>{{"А", 100}, {"Б", 1000}, {"В", 5000}}) {
        LetterSpec l = fromAnalog(code, 1, 1, volume, 4150);
        l.elementsFrom.reset();
        letters.push_back(l);
    }
    openWith(letters);
    // The same equipment item weighs 2.8, 2.4 and 1.95 in letters of 100, 1000 and 5000 m3
    // respectively.
    const std::pair<QString, double> cases[] = {{"А", 2.8}, {"Б", 2.4}, {"В", 1.95}};
    for (const auto& [letter, weight] : cases) {
        ASSERT_TRUE(locateLetter(letter));
        Dataset& enge = group(kGroupEngineering);
        enge.append();
        dialogs.scriptNext("frmEngineeringServ", [](QDialog& d) {
            auto& form = dynamic_cast<TfrmEngineeringServ&>(d);
            ASSERT_TRUE(datasetOf(form.groupGrid()).locate(QStringLiteral("CONSTR_CODE"), 2070100000.0));
            ASSERT_TRUE(datasetOf(form.itemGrid()).locate(QStringLiteral("CONSTR_CODE"), 2070100001.0));
            // OK is enabled once an item row is current.
            EXPECT_TRUE(form.okButton()->isEnabled());
            form.okButton()->click();
        });
        corrections->DBGrid_Obj_Calc_EngeEditButtonClick();
        EXPECT_NEAR(value(enge, "PERCENTAGE_OLD"), weight, 1e-9) << letter.toStdString();
        EXPECT_NEAR(value(enge, "PERCENTAGE_NEW"), weight, 1e-9);
        EXPECT_EQ(value(enge, "KOEFF"), 1.0);
        EXPECT_EQ(value(enge, "USER_KOEFF"), 1.0);
        EXPECT_EQ(value(enge, "WEAR_PERCENTAGE"), 20.0);
        EXPECT_EQ(enge.field("CODE").asString(), QStringLiteral("П.1.0.1"));
        enge.post();
        // A row that holds an element ignores the button.
        corrections->DBGrid_Obj_Calc_EngeEditButtonClick();
        EXPECT_FALSE(enge.isEditing());
    }
}

TEST_F(ElementCorrectionsTest, OnlyEquipmentOfTheLineOrOfTheAnalogNotesIsOffered)
{
    struct Case {
        int analogCode;  // section 1 for 1-1, section 3 for 3-1
        int analogType;
        bool bathOffered;
    } cases[] = {{1, 1, true}, {1, 3, false}};
    std::vector<LetterSpec> letters;
    LetterSpec house = fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150);
    house.elementsFrom.reset();
    LetterSpec shed = fromAnalog(QStringLiteral("Б"), 3, 1, 60, 2380);
    shed.elementsFrom.reset();
    openWith({house, shed});
    for (const Case& c : cases) {
        // The house is used for type 1 and the shed for type 3, so the same group is offered under
        // two different analogs.
        ASSERT_TRUE(locateLetter(c.analogType == 1 ? QStringLiteral("А") : QStringLiteral("Б")));
        group(kGroupEngineering).append();
        dialogs.scriptNext("frmEngineeringServ", [&](QDialog& d) {
            auto& form = dynamic_cast<TfrmEngineeringServ&>(d);
            Dataset& items = datasetOf(form.itemGrid());
            ASSERT_TRUE(datasetOf(form.groupGrid()).locate(QStringLiteral("CONSTR_CODE"), 2070900000.0));
            // find returns a row index, or a negative value when no row matches, so the comparison
            // states whether the bath item is offered.
            EXPECT_EQ(items.find(QStringList{QStringLiteral("CONSTR_CODE")}, QVariantList{2070900001.0}) >= 0, c.bathOffered);
            if (c.bathOffered) {
                items.locate(QStringLiteral("CONSTR_CODE"), 2070900001.0);
                // WORK_PERCENAGE is the dataset's own field name and is read as it stands.
                EXPECT_NEAR(items.field("WORK_PERCENAGE").asDouble(), 1.80, 1e-9) << "the weight of the analog's notes";
            }
            // Every item offered is of the current group.
            for (int i = 0; i < items.recordCount(); ++i)
                EXPECT_EQ(std::round(items.rowAt(i).asDouble("CONSTR_CODE") / 1000), 2070900.0);
            d.reject();
        });
        corrections->DBGrid_Obj_Calc_EngeEditButtonClick();
        // Rejecting the dialog writes nothing into the appended row, which the test then cancels.
        EXPECT_TRUE(group(kGroupEngineering).field("CONSTR_CODE").isNull());
        group(kGroupEngineering).cancel();
    }
}

// Lists of the equipment dialog that cannot be read are reported.
TEST_F(ElementCorrectionsTest, EquipmentListsThatCannotBeReadAreReported)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    Tfrm_data_sel_eng data(obj->znt());
    // Pointing the check view at a view that does not exist makes open fail while the other lists
    // remain as they are.
    data.cds_check_view.setCommand(QStringLiteral("select * from NO_SUCH_VIEW"));
    EXPECT_FALSE(data.open());
    const QStringList shown = stops();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Виникла помилка "))) << shown.front().toStdString();
    // The failed view is left closed rather than half open.
    EXPECT_FALSE(data.cds_check_view.isOpen());
    data.close();
}

// ------------------------------------------------------------------ facings

TEST_F(ElementCorrectionsTest, AFacingRaisesTheCoefficientWhateverTheUserCoefficient)
{
    LetterSpec l = fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150);
    l.elementsFrom.reset();
    l.basementHeight = 1.5;
    openWith({l}, [](fb::Transaction& tr) { insertElement(tr, 100, QStringLiteral("А"), 1920100001, 10.0, 100, 20); });
    Dataset& found = group(kGroupFoundation);
    ASSERT_EQ(found.recordCount(), 1);
    found.edit();
    // The user coefficient is set to 0.5 before the facing is chosen. The expected coefficient
    // below leaves it out.
    found.field("USER_KOEFF").setValue(0.5);
    found.post();
    dialogs.scriptNext("frmSelectFacing", [](QDialog& d) {
        auto& form = dynamic_cast<TfrmSelectFacing&>(d);
        Dataset& facings = datasetOf(form.grid());
        // The row has no facing, so the dialog is prepared with -1 and stands on the first facing.
        EXPECT_EQ(facings.recNo(), 0) << "no facing yet: the first row";
        ASSERT_TRUE(facings.locate(QStringLiteral("CODE"), 9));
        form.okButton()->click();
    });
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupFoundation, QStringLiteral("FACING_NAME_FULL"));
    // (100 + 20) / 100 x 1.5
    EXPECT_NEAR(value(found, "KOEFF"), 1.8, 1e-12);
    // 1.8 × the weight of 10 gives 18, and 1.8 × the unit price of 100 gives 180.
    EXPECT_NEAR(value(found, "PERCENTAGE_NEW"), 18.0, 1e-9);
    EXPECT_NEAR(value(found, "UNITARY_PRICE"), 180.0, 1e-9);
    EXPECT_EQ(value(found, "FACING_PRICE"), 20.0);
    EXPECT_EQ(found.field("FACING_CODE").asInt(), 9);
    EXPECT_EQ(found.field("FACING_NAME_FULL").asString(), QStringLiteral("Облицювання тестове"));
    found.post();
    // The facing list was closed again and the next dialog stands on the row's facing.
    EXPECT_FALSE(ndi->NDI_Facing_DSet->isOpen());
    dialogs.scriptNext("frmSelectFacing", [](QDialog& d) {
        EXPECT_EQ(datasetOf(dynamic_cast<TfrmSelectFacing&>(d).grid()).field("CODE").asInt(), 9);
        d.reject();
    });
    // A rejected facing dialog makes chooseFacing return false.
    EXPECT_FALSE(corrections->chooseFacing(kGroupFoundation));
}

TEST_F(ElementCorrectionsTest, NoFacingForARowWithoutUnitCost)
{
    openWith({fromAnalog(QStringLiteral("А"), 1, 1, 270, 4150)});
    Dataset& walls = group(kGroupWalls);
    walls.append();
    // A new wall row has no unit cost, so the facing column refuses with a message before any
    // dialog opens.
    corrections->DBGrid_Obj_Calc_EditButtonClick(kGroupWalls, QStringLiteral("FACING_NAME_SHORT"));
    EXPECT_EQ(stops(), QStringList{kNoAnalogUnitCostText});
    EXPECT_TRUE(dialogs.executed().isEmpty());
    walls.cancel();
}

// ------------------------------------------------------------------ structures

TEST_F(ElementCorrectionsTest, AStructureTakesItsUnitPriceFromTheBuildingElements)
{
    LetterSpec fence = unitPricedStructure(10);
    fence.price = QVariant(); // the element chosen gives it
    // The build type, decorations and material are all set to 1 through chained assignment.
    fence.buildType = fence.decorations = fence.material = 1;
    fence.areaFloor1 = 1.0;
    fence.wear = 0.0;
    fence.devalCode = 0;
    openWith({fence});
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) {
        auto& form = dynamic_cast<TFormSelectConstrElems&>(d);
        // Structures choose from class 7, and a first choice replaces nothing.
        EXPECT_EQ(form.classCode(), 7);
        EXPECT_FALSE(form.replacedBox()->isVisibleTo(&d));
        pickElement(d, 72090200001);  // a fence of profiled sheet, 1500 per m
    });
    ASSERT_TRUE(corrections->openStructurePrice());
    EXPECT_EQ(obj->Obj_Main_DSet.field("PRICE").asDouble(), 1500.0);
    EXPECT_EQ(obj->Obj_Main_DSet.field("ANALOG_FOR_7").asDouble(), 72090200001.0);
    // 10 m × 1500 = 15000. The rebuild price is the structure's length times the unit price of the
    // chosen element.
    EXPECT_EQ(obj->Obj_Main_DSet.field("REBUILD_PRICE").asDouble(), 15000.0) << "10 m at 1500";

    // Again: the letter's element is the one replaced, and the lists stand on it.
    obj->Obj_Main_DSet.checkBrowseMode();
    dialogs.scriptNext("FormSelectConstrElems", [](QDialog& d) {
        auto& form = dynamic_cast<TFormSelectConstrElems&>(d);
        EXPECT_TRUE(form.replacedBox()->isVisibleTo(&d));
        EXPECT_EQ(datasetOf(form.elementGrid()).field("CONSTR_CODE").asDouble(), 72090200001.0);
        d.reject();
    });
    // Rejecting the second choice makes openStructurePrice return false, and the element chosen
    // first stays in place.
    EXPECT_FALSE(corrections->openStructurePrice());
}

} // namespace
} // namespace valuation::testing
