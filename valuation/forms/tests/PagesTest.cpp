// The valuation's pages over a demo object: the tabs and their captions, the
// page switch with its questions, the tabs that follow the letter, the
// boxes that follow the data and the captions of the calculation page.

#include "valuation/testing/ValuationTest.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "valuation/forms/CalculationPage.h"
#include "valuation/forms/ChoiceBoxes.h"
#include "valuation/forms/LetterPage.h"
#include "valuation/forms/ObjectPaneController.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace valuation::testing {
namespace {

using widgets::Answer;
using Report = ObjectPaneController::ReportItem;

// A house valued by analog 6-25, a shed without an analog and a fence priced
// by the unit.
LetterSpec house()
{
    // DECORATIONS 2 is the finish that the finish-box test expects to see checked before it clicks
    // box 3.
    LetterSpec l = analogLetter(QStringLiteral("А"), {6, 25}, 1650.0, {62.4, 20.0, 24.0}, 0);
    l.purpose = 6;
    l.bType = 3;
    l.decorations = 2;
    return l;
}

// This letter has neither an analog nor a finish, and its only measurement is the volume, so the
// geometry test can type a floor area of 24 and expect H = 60 / 24 = 2.5.
LetterSpec shedWithoutAnalog()
{
    LetterSpec l;
    l.letter = QStringLiteral("Б");
    l.purpose = 3;
    l.bType = 2;
    l.volume = 60.0;
    return l;
}

// Each test gets a freshly prepared demo object, a pane whose letters' page is already shown and
// open on kObjectId, and a record of the last on/off state the controller reported for each report
// item.
class PagesTest : public ValuationTest {
protected:
    void SetUp() override
    {
        ValuationTest::SetUp();
        // The tests find these three letters as "А", "Б" and "В", with "В" being the unit-priced
        // structure.
        prepareObject({house(), shedWithoutAnalog(), unitPricedStructure(25)});
        pane = std::make_unique<QTabWidget>();
        // Only the first tab exists before the controller is built; the tests expect four tabs
        // afterwards, with the letters' page at 1 and the calculation page at 3.
        pane->addTab(new QWidget, ObjectPaneController::tabCaption(0));
        ObjectPaneController::Hooks hooks;
        // An item that was never reported reads as false, because operator[] inserts a default
        // value.
        hooks.reportItem = [this](Report item, bool on) { reports[item] = on; };
        controller = new ObjectPaneController(*obj, pane.get(), hooks);
        pane->resize(1200, 800);
        pane->show();
        ASSERT_TRUE(open(kObjectId));
        pane->setTabVisible(1, true);
        // Opening the object is not counted as an edit, so a later ChangesPending() reflects only
        // what the test itself did.
        znt->SetChangesPending(false);
    }
    void TearDown() override
    {
        pane.reset();
        ValuationTest::TearDown();
    }
    // The controller can refuse a switch, so the index afterwards is not always the one asked for.
    void go(int page) { pane->setCurrentIndex(page); }

    std::unique_ptr<QTabWidget> pane;
    ObjectPaneController* controller = nullptr;
    std::map<Report, bool> reports;
};

// The caption of tab 3 ends in a space and is compared exactly as it stands.
TEST_F(PagesTest, ThePaneHasTheFourPagesInOrder)
{
    ASSERT_EQ(pane->count(), 4);
    EXPECT_EQ(pane->tabText(1), QStringLiteral("Житлові будівлі, прибудови та госп. споруди"));
    EXPECT_EQ(pane->tabText(2), QStringLiteral("Вибір потенційного об'єкта аналога"));
    EXPECT_EQ(pane->tabText(3), QStringLiteral("Введення поправок, перегляд результатів "));
    EXPECT_EQ(pane->widget(1), controller->letterPage());
    EXPECT_EQ(pane->widget(3), controller->calculationPage());
}

// Leaving for the first page hides both analog tabs and switches the reports: the valuation acts
// go off and the summary act comes on.
TEST_F(PagesTest, EnteringTheLettersPageShowsTheAnalogTabAndEnablesTheReports)
{
    go(1);
    EXPECT_EQ(pane->currentIndex(), 1);
    EXPECT_EQ(obj->activePage(), 1);
    EXPECT_TRUE(pane->isTabVisible(2));
    EXPECT_TRUE(pane->isTabVisible(3)) << "the letter has an analog";
    EXPECT_TRUE(reports[Report::ValuationActs]);
    EXPECT_TRUE(reports[Report::ElementsDescription]);
    go(0);
    EXPECT_FALSE(pane->isTabVisible(2));
    EXPECT_FALSE(pane->isTabVisible(3));
    EXPECT_FALSE(reports[Report::ValuationActs]);
    EXPECT_TRUE(reports[Report::SummaryAct]);
}

// The group title is built by the object as "Стіни … %", and the page shows calcGroupCaption
// unchanged; the page has no percent button at index 8.
TEST_F(PagesTest, TheCalculationPageShowsTheWeightsAndThePriceCaptionsOfTheAnalog)
{
    go(1);
    go(3);
    ASSERT_EQ(pane->currentIndex(), 3);
    CalculationPage* page = controller->calculationPage();
    EXPECT_TRUE(page->groupBox(1)->title().startsWith(QStringLiteral("Стіни ")));
    EXPECT_TRUE(page->groupBox(1)->title().endsWith(QStringLiteral("%")));
    EXPECT_EQ(page->groupBox(1)->title(), obj->calcGroupCaption(1));
    EXPECT_EQ(page->priceCaption()->text(), QStringLiteral("Вартість м2(грн.)"));
    EXPECT_EQ(page->calcPriceCaption()->text(), QStringLiteral("Вартість 1м2 з урах. поправок(грн.)"));
    EXPECT_FALSE(page->percentButton(0)->isEnabled()) << "no percentage dialog wired";
    EXPECT_EQ(page->percentButton(8), nullptr);
}

// Asking the controller to activate the hidden tab is refused, and the current tab stays on the
// letters' page.
TEST_F(PagesTest, ALetterWithoutAnalogCannotStayOnTheCalculationPage)
{
    go(1);
    locateLetter("Б");
    EXPECT_FALSE(pane->isTabVisible(3));
    controller->activate(ObjectPaneController::CalculationTab);
    EXPECT_EQ(pane->currentIndex(), 1);
    EXPECT_FALSE(pane->isTabVisible(3));
}

// For the structure, the measurements are hidden, the floors and price captions switch to units
// and unit price, and the analog pages and the elements report go away; going back to "А" restores
// them.
TEST_F(PagesTest, AStructureShowsItsUnitsAndNoAnalogPages)
{
    go(1);
    locateLetter("В");
    LetterPage* page = controller->letterPage();
    EXPECT_FALSE(page->measurementsGroup()->isVisibleTo(page));
    EXPECT_EQ(page->caption("FLOORS_FACT")->text(), kUnitsCaption);
    EXPECT_EQ(page->caption("PRICE")->text(), kUnitPriceCaption);
    EXPECT_TRUE(page->priceButton()->isVisibleTo(page));
    EXPECT_FALSE(page->priceButton()->isEnabled()) << "no element selection form wired";
    EXPECT_FALSE(pane->isTabVisible(2));
    EXPECT_FALSE(pane->isTabVisible(3));
    EXPECT_FALSE(reports[Report::ElementsDescription]);
    locateLetter("А");
    EXPECT_TRUE(page->measurementsGroup()->isVisibleTo(page));
    EXPECT_EQ(page->caption("FLOORS_FACT")->text(), kFloorsCaption);
    EXPECT_TRUE(pane->isTabVisible(2));
    EXPECT_TRUE(pane->isTabVisible(3));
}

// A click writes DECORATIONS, triggers exactly one recalculation and clears the previous box; the
// shown value is then read from each letter in turn, as the switch to "Б" (none) and back to "А"
// (3) shows.
TEST_F(PagesTest, TheFinishBoxesFollowTheLetterAndRecalculateIt)
{
    go(1);
    LetterPage* page = controller->letterPage();
    EXPECT_EQ(page->finishBoxes().shownValue(), 2);
    const int before = obj->recalculationCount();
    page->finishBoxes().box(3)->click();
    EXPECT_EQ(letterValue("DECORATIONS").toInt(), 3);
    EXPECT_EQ(obj->recalculationCount() - before, 1);
    EXPECT_FALSE(page->finishBoxes().box(2)->isChecked());
    locateLetter("Б");
    EXPECT_EQ(page->finishBoxes().shownValue(), std::nullopt) << "a letter without a finish yet";
    locateLetter("А");
    EXPECT_EQ(page->finishBoxes().shownValue(), 3);
}

// Return posts the typed area, and H is then recomputed from the volume and shown with two
// decimals: 60 / 24 gives "2.50".
TEST_F(PagesTest, TypingAMeasurementRecomputesTheGeometryShown)
{
    go(1);
    locateLetter("Б");
    QLineEdit* area = controller->letterPage()->edit("AREA_FLOOR_1");
    ASSERT_NE(area, nullptr);
    area->setFocus();
    QTest::keyClicks(area, "24");
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(letterValue("AREA_FLOOR_1").toDouble(), 24.0);
    EXPECT_EQ(letterValue("H").toDouble(), 60.0 / 24.0);
    auto* h = controller->letterPage()->findChild<QLabel*>("DBText_H");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->text(), QStringLiteral("2.50"));
}

TEST_F(PagesTest, LeavingTheCalculationPageWithNoKeepsItAndDiscards)
{
    go(1);
    go(3);
    group(1).edit();
    group(1).field("KOEFF").setValue(1.5);
    // The scripted answer goes to the next question with this text; No keeps the calculation page
    // and discards the edit of the group.
    messages.answerNext(Answer::No, kAcceptChangesQuestion);
    go(1);
    EXPECT_EQ(pane->currentIndex(), 3);
    EXPECT_FALSE(group(1).hasPendingChanges());
    EXPECT_NE(group(1).value("KOEFF").toDouble(), 1.5);

    // With Yes the page changes and the change is saved.
    group(1).edit();
    group(1).field("KOEFF").setValue(1.5);
    messages.answerNext(Answer::Yes, kAcceptChangesQuestion);
    go(1);
    EXPECT_EQ(pane->currentIndex(), 1);
    EXPECT_FALSE(znt->ChangesPending());
}

// The question comes before QTabWidget::currentChanged, so a refused click emits no signal at all.
TEST_F(PagesTest, AClickOnAnotherTabAsksBeforeTheTabSwitches)
{
    go(1);
    go(3);
    int switches = 0;
    QObject::connect(pane.get(), &QTabWidget::currentChanged, [&switches](int) { ++switches; });
    const auto clickTab = [this](int page) {
        QTabBar* bar = pane->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    };

    group(1).edit();
    group(1).field("KOEFF").setValue(1.5);
    messages.answerNext(Answer::No, kAcceptChangesQuestion);
    clickTab(1);
    EXPECT_EQ(pane->currentIndex(), 3);
    EXPECT_EQ(switches, 0); // the letters' page was never shown
    EXPECT_FALSE(group(1).hasPendingChanges());

    // Allowed once: the switch itself asks nothing more.
    group(1).edit();
    group(1).field("KOEFF").setValue(1.5);
    messages.answerNext(Answer::Yes, kAcceptChangesQuestion);
    clickTab(1);
    EXPECT_EQ(pane->currentIndex(), 1);
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(znt->ChangesPending());
}

// An element's additional coefficient typed into its grid so large that the
// coefficient its prices give has no finite value: refused with the field's
// name, and the cell shows the row's value again.
TEST_F(PagesTest, AHugeCoefficientTypedInAnElementGridIsRefused)
{
    go(1);
    go(3);
    locateLetter("А");
    dataset::Dataset& walls = group(1);
    ASSERT_FALSE(walls.isEmpty());
    ASSERT_GT(walls.field("PRICE_OLD").asDouble(), 0.0) << "its coefficient follows its prices";
    ASSERT_GT(walls.field("PRICE_NEW").asDouble() + walls.field("FACING_PRICE").asDouble(), 2.0) << "x 1e308 overflows";
    QTableView* grid = controller->calculationPage()->grid(1);
    auto* model = qobject_cast<dataset::DatasetModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex cell = model->index(0, model->columnOf(QStringLiteral("USER_KOEFF")));
    const QString shown = cell.data(Qt::DisplayRole).toString();
    const QVariant before = walls.value("USER_KOEFF");
    const QVariant koeff = walls.value("KOEFF");
    // The cell editor is looked for as a visible QLineEdit inside the viewport; after the refusal
    // none should remain open.
    const auto openEditor = [grid]() -> QLineEdit* {
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    };

    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Selecting everything first makes the typed text replace the value already shown, not extend
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1e308"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();

    // Exactly one stop message, naming both the additional coefficient and the coefficient; the
    // row's values and the cell's text stay as they were.
    EXPECT_EQ(stops(), QStringList{uncomputableFigureText(QStringLiteral("Додат. коеф."), QStringLiteral("Коеф."))});
    EXPECT_EQ(walls.value("USER_KOEFF"), before);
    EXPECT_EQ(walls.value("KOEFF"), koeff);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), shown);
    EXPECT_EQ(openEditor(), nullptr);
    walls.cancel();
}

// Collapsing the box posts the group's pending row; the duplicate element makes that post fail
// with its message and the box stays open, while after the cancel nothing is left to post and the
// box folds.
TEST_F(PagesTest, AGroupBoxWhosePostFailsUnfoldsAgain)
{
    go(1);
    go(3);
    dataset::Dataset& walls = group(1);
    const QVariant code = walls.value("CONSTR_CODE");
    walls.append();
    walls.field("CONSTR_CODE").setValue(code); // the same element twice
    widgets::CollapsibleGroupBox* box = controller->calculationPage()->groupBox(1);
    box->setCollapsed(true);
    EXPECT_FALSE(box->isCollapsed());
    EXPECT_EQ(messages.last()->text, QStringLiteral("Введені однакові елементи - дублікатів не повинно бути."));
    walls.cancel();
    box->setCollapsed(true);
    EXPECT_TRUE(box->isCollapsed());
}

} // namespace
} // namespace valuation::testing
