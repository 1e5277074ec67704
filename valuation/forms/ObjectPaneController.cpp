/*
 * Adds the letters, analog and calculation pages to an object pane. While an object is open, it
 * decides whether a page switch may happen and what entering a page does. A left click on a tab is
 * judged in eventFilter before the tab bar moves; an allowed click leaves its target in
 * allowedTarget_ so currentChanged does not ask again. Switches made by keys or by code are judged
 * in currentChanged and undone with signals blocked when refused. switching_ marks switches the
 * program makes itself, which skip the question. current_ holds the last accepted page, and
 * accepted pages are passed to the module through setActivePage.
 */
#include "valuation/forms/ObjectPaneController.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/widgets/CollapsibleGroupBox.h"
#include "platform/widgets/MessageService.h"
#include "valuation/data/DataObj.h"
#include "valuation/forms/CalculationPage.h"
#include "valuation/forms/LetterPage.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <utility>

namespace valuation {

QString ObjectPaneController::tabCaption(int page)
{
    switch (page) {
    case BasePage: return QStringLiteral("База об'єктів оцінки");
    case LettersPage: return QStringLiteral("Житлові будівлі, прибудови та госп. споруди");
    case AnalogPage: return QStringLiteral("Вибір потенційного об'єкта аналога");
    case CalculationTab: return QStringLiteral("Введення поправок, перегляд результатів ");
    }
    // Any other page number gets an empty caption.
    return {};
}

ObjectPaneController::ObjectPaneController(Tdata_obj_form& obj, QTabWidget* pane, Hooks hooks)
    : QObject(pane), obj_(obj), pane_(pane), hooks_(std::move(hooks))
{
    // The pages are appended in this order so they land at indices 1 to 3, matching the Page enum.
    // This depends on the base page already sitting at index 0.
    letters_ = new LetterPage(obj_);
    pane_->addTab(letters_, tabCaption(LettersPage));
    // Without the hook the analog tab is an empty widget. A name is set only if the widget has
    // none.
    analog_ = hooks_.analogPage ? hooks_.analogPage() : new QWidget;
    if (analog_->objectName().isEmpty()) analog_->setObjectName(QStringLiteral("TabSheet_Analogs"));
    pane_->addTab(analog_, tabCaption(AnalogPage));
    calculation_ = new CalculationPage(obj_);
    pane_->addTab(calculation_, tabCaption(CalculationTab));
    // Seeded from the pane because the first currentChanged treats it as the page being left.
    current_ = pane_->currentIndex();
    connect(pane_, &QTabWidget::currentChanged, this, &ObjectPaneController::currentChanged);
    pane_->tabBar()->installEventFilter(this);
    connect(&obj_, &Tdata_obj_form::letterShown, this, &ObjectPaneController::followLetterTabs);
    connect(&obj_, &Tdata_obj_form::calculationTabWanted, this, [this] { setTab(CalculationTab, true); });
    // On open, the module is told which page the pane currently shows.
    connect(&obj_, &Tdata_obj_form::objectOpened, this, [this] { obj_.setActivePage(pane_->currentIndex()); });
}

bool ObjectPaneController::editing() const { return obj_.isObjectOpen(); }

void ObjectPaneController::setReport(ReportItem item, bool enabled)
{
    if (hooks_.reportItem) hooks_.reportItem(item, enabled);
}

void ObjectPaneController::setTab(int page, bool visible)
{
    // Out-of-range pages and tabs already in the wanted state do nothing, so repeated calls cause
    // no extra setActivePage.
    if (page < pane_->count() && pane_->isTabVisible(page) != visible) {
        // Hiding the current tab moves the pane elsewhere: that is no page
        // change the person asked for.
        const bool was = switching_;
        // The flag is saved and restored, not cleared, so that a switching_ set by activate stays
        // set when setTab runs inside it.
        switching_ = true;
        pane_->setTabVisible(page, visible);
        switching_ = was;
        // Read again because hiding the current tab can move the pane to another page.
        current_ = pane_->currentIndex();
        obj_.setActivePage(current_);
    }
}

void ObjectPaneController::currentChanged(int index)
{
    // Program switches, and any switch while no object is open, are only recorded.
    if (switching_ || !editing()) {
        current_ = index;
        obj_.setActivePage(index);
        return;
    }
    const int from = current_;
    // exchange clears the permit in every case, so a click's permission covers one switch only.
    // For example, a permitted click on tab 2 sets it to 2, and currentChanged(2) then passes
    // without asking again.
    bool allowed = std::exchange(allowedTarget_, -1) == index;
    // Switches that did not come through a click (keys, the program) are decided here.
    if (!allowed)
        dataset::ui::runGuarded([&] { allowed = glPageControl_ObjChanging(from); }, dataset::ui::defaultErrorHandler());
    // If the check fails inside runGuarded, allowed stays false and the switch is undone.
    if (!allowed) {
        // Signals are blocked so moving back does not re-enter currentChanged. current_ keeps the
        // page the user stays on.
        const QSignalBlocker block(pane_);
        pane_->setCurrentIndex(from);
        return;
    }
    current_ = index;
    obj_.setActivePage(index);
    // The entry runs only after the module knows the new page.
    dataset::ui::runGuarded([&] { glPageControl_ObjChange(index); }, dataset::ui::defaultErrorHandler());
}

bool ObjectPaneController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pane_->tabBar() && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton) {
            // tabAt gives -1 when the click misses every tab. Such clicks, and clicks on the
            // current tab, are left to the tab bar.
            const int target = pane_->tabBar()->tabAt(click->position().toPoint());
            if (target >= 0 && target != pane_->currentIndex() && !clickedTabAllowed(target))
                return true; // refused: the click never reaches the tab bar
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ObjectPaneController::clickedTabAllowed(int target)
{
    // Cleared first, so a permit left by an earlier click that caused no switch cannot carry over
    // into this one.
    allowedTarget_ = -1;
    // Nothing is asked for program switches, while no object is open, or for a disabled tab.
    if (switching_ || !editing() || !pane_->isTabEnabled(target)) return true;
    bool allowed = false;
    dataset::ui::runGuarded([&] { allowed = glPageControl_ObjChanging(current_); }, dataset::ui::defaultErrorHandler());
    if (allowed) allowedTarget_ = target;
    return allowed;
}

void ObjectPaneController::activate(int page)
{
    const bool was = switching_;
    // switching_ keeps setCurrentIndex from asking. The entry runs after the flag is restored and
    // outside runGuarded, so its errors reach the caller.
    switching_ = true;
    setTab(page, true);
    pane_->setCurrentIndex(page);
    switching_ = was;
    current_ = page;
    obj_.setActivePage(page);
    glPageControl_ObjChange(page);
}

bool ObjectPaneController::glPageControl_ObjChanging(int from)
{
    // Leaving the base page with no object rows is refused with a stop message. Any other leave is
    // the module's decision.
    if (from == BasePage && (!obj_.Obj_Base_DSet.isOpen() || obj_.Obj_Base_DSet.isEmpty())) {
        widgets::messages().stop(db::kZntCaption, kEnterDataMessage);
        return false;
    }
    return obj_.confirmLeavePageAs(from);
}

void ObjectPaneController::glPageControl_ObjChange(int to)
{
    switch (to) {
    case BasePage:
        setReport(ReportItem::Reports, true);
        setReport(ReportItem::SummaryAct, true);
        setReport(ReportItem::ValuationActs, false);
        setReport(ReportItem::ElementsDescription, false);
        setReport(ReportItem::PotentialAnalogs, false);
        // On the base page neither the analog tab nor the calculation tab shows.
        setTab(AnalogPage, false);
        setTab(CalculationTab, false);
        break;
    case LettersPage:
        setReport(ReportItem::Reports, true);
        setReport(ReportItem::ValuationActs, true);
        setReport(ReportItem::ElementsDescription, true);
        setReport(ReportItem::PotentialAnalogs, true);
        setTab(AnalogPage, true);
        // The letter page and the tabs are brought in line with the current letter.
        letters_->followLetter();
        followLetterTabs();
        break;
    case AnalogPage:
        if (hooks_.analogSearch) hooks_.analogSearch();
        break;
    case CalculationTab:
        // A letter without an analog cannot be calculated. The pane returns to the letters page,
        // whose entry runs, and the calculation tab is hidden. activate's setCurrentIndex
        // re-enters currentChanged, which sees switching_ and only records the page.
        if (!obj_.letterHasAnalog()) {
            activate(LettersPage);
            setTab(CalculationTab, false);
            return;
        }
        setReport(ReportItem::Reports, true);
        setReport(ReportItem::ValuationActs, true);
        setReport(ReportItem::ElementsDescription, true);
        setReport(ReportItem::PotentialAnalogs, true);
        obj_.enterCalculationPage();
        for (int g = 0; g < kElementGroups; ++g) calculation_->groupBox(g)->setTitle(obj_.calcGroupCaption(g));
        {
            // The two price captions depend on the letter's ANALOG_TYPE and ANALOG_CODE.
            const auto captions = Tdata_obj_form::priceCaptions(optionalInt(obj_.Obj_Main_DSet.value(QStringLiteral("ANALOG_TYPE"))),
                                                                optionalInt(obj_.Obj_Main_DSet.value(QStringLiteral("ANALOG_CODE"))));
            calculation_->setPriceCaptions(captions.first, captions.second);
        }
        break;
    }
}

void ObjectPaneController::followLetterTabs()
{
    if (!editing()) return;
    // Read before any tab changes, so all the decisions below use the page that was current on
    // entry.
    const int page = pane_->currentIndex();
    const bool analog = obj_.letterHasAnalog();
    if (obj_.letterIsStructure()) {
        setTab(AnalogPage, false);
        setTab(CalculationTab, false);
    } else {
        // On the base page the analog tab hides; elsewhere it shows. The calculation tab shows on
        // the letters or calculation page when the letter has an analog. Otherwise it hides,
        // unless it is the current page. For example, on the letters page with an analog both tabs
        // show; without an analog the calculation tab hides.
        setTab(AnalogPage, page != BasePage);
        if (analog && (page == LettersPage || page == CalculationTab))
            setTab(CalculationTab, true);
        else if (page != CalculationTab)
            setTab(CalculationTab, false);
    }
    // Read again because the setTab calls above may have moved the pane. These two report items
    // need both an analog and a page other than the base page.
    const bool reports = analog && pane_->currentIndex() != BasePage;
    setReport(ReportItem::ElementsDescription, reports);
    setReport(ReportItem::PotentialAnalogs, reports);
}

} // namespace valuation
