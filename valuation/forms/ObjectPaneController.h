#pragma once
// The valuation's pages of the object pane glPageControl_Obj and the
// handlers of its page switch while an object is edited: leaving a page
// settles the pending changes (the data module's ConfirmLeavePage), entering
// one sets the report items, the tabs that show and the calculation page's
// sums and captions. The tabs follow the current letter: a structure shows
// neither the analog nor the calculation tab, a letter without an analog no
// calculation tab.
//
// The pane must hold its first page ("База об'єктів оцінки") already; the
// controller adds the letters' page, the analog page and the calculation
// page after it.

#include <QObject>

#include <functional>

class QTabWidget;
class QWidget;

namespace valuation {

class CalculationPage;
class LetterPage;
class Tdata_obj_form;

class ObjectPaneController : public QObject {
    Q_OBJECT
public:
    enum Page { BasePage = 0, LettersPage = 1, AnalogPage = 2, CalculationTab = 3 };
    // The main window's report items that the pages enable and disable.
    enum class ReportItem { Reports, SummaryAct, ValuationActs, ElementsDescription, PotentialAnalogs };

    struct Hooks {
        std::function<void(ReportItem item, bool enabled)> reportItem;
        // Entering the analog page: the analog search (a later part of the program).
        std::function<void()> analogSearch;
        // The analog page's content, made once (an empty page without it).
        std::function<QWidget*()> analogPage;
    };

    ObjectPaneController(Tdata_obj_form& obj, QTabWidget* pane, Hooks hooks = {});

    LetterPage* letterPage() const { return letters_; }
    CalculationPage* calculationPage() const { return calculation_; }
    QWidget* analogPage() const { return analog_; }
    QTabWidget* pane() const { return pane_; }

    // Leaving a page: false keeps it.
    bool glPageControl_ObjChanging(int from);
    // A page was entered.
    void glPageControl_ObjChange(int to);
    // The tabs and report items that follow the current letter.
    void followLetterTabs();
    // Makes a page current as the program (not the person) does it: nothing
    // is asked, the page's entry runs.
    void activate(int page);

    static QString tabCaption(int page);

protected:
    // A click on a tab is decided before the tab bar switches, so a refused
    // switch never shows the other page.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged(int index);
    bool clickedTabAllowed(int target);
    void setReport(ReportItem item, bool enabled);
    void setTab(int page, bool visible);
    bool editing() const;

    Tdata_obj_form& obj_;
    QTabWidget* pane_;
    Hooks hooks_;
    LetterPage* letters_ = nullptr;
    QWidget* analog_ = nullptr;
    CalculationPage* calculation_ = nullptr;
    int current_ = 0;
    bool switching_ = false;
    // The page a click was already allowed to enter: the switch it causes asks nothing more.
    int allowedTarget_ = -1;
};

inline const QString kEnterDataMessage = QStringLiteral("Введіть дані!");

} // namespace valuation
