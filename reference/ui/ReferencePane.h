#pragma once
// The reference pane glPageControl_NDI of the main window:
//
//  "База об'єктів аналогів": the group "Обєкти аналоги  (Всі розділи)" with
//  the button "Фільтрування", a navigator and the analog grid; below it the
//  tabs of the current analog: the thirteen element groups and "Примітки" in
//  a scrolling column, the volume grid and the cost grid by P/S.
//
//  "Довідники та класифікатори": one tab per classifier, each a read-only
//  grid with a navigator.
//
// The pane only shows what the reference data module holds: group captions
// and P/S grids come from its after-scroll action (analogShown), the
// analog group's caption from the section choice.

#include "reference/rules/ElementGroups.h"

#include <QTabWidget>

#include <array>
#include <functional>

class QGroupBox;
class QTableView;
class QToolButton;

namespace widgets {
class CollapsibleGroupBox;
}

namespace reference {

class PsGridWidget;
class ReadOnlyGrid;
class Tdata_ndi_form;

class TReferencePane : public QTabWidget {
    Q_OBJECT
public:
    explicit TReferencePane(Tdata_ndi_form& ndi, QWidget* parent = nullptr);

    // What "Фільтрування" does (the filter window).
    void setFilterAction(std::function<void()> action) { filterAction_ = std::move(action); }

    // Full or short name columns in every grid of the pane ("USE_TYPE_NAME").
    void ChangeLengthName(int useTypeName);
    int nameSetting() const { return nameSetting_; }

    QGroupBox* analogGroup() const { return analogGroup_; }
    QToolButton* filterButton() const { return filterButton_; }
    ReadOnlyGrid* analogList() const { return analogList_; }
    widgets::CollapsibleGroupBox* groupBox(int group) const { return groupBoxes_[std::size_t(group)]; }
    PsGridWidget* volumeGrid() const { return volumeGrid_; }
    PsGridWidget* costGrid() const { return costGrid_; }
    QTabWidget* analogTabs() const { return analogTabs_; }
    QTabWidget* classifierTabs() const { return classifierTabs_; }

private:
    QWidget* buildAnalogBase();
    QWidget* buildAnalogList();
    QWidget* buildElementColumn();
    QWidget* buildClassifiers();
    QWidget* buildDictionaryTab();
    void showAnalog();
    void showSectionChoice();

    Tdata_ndi_form& ndi_;
    std::function<void()> filterAction_;
    int nameSetting_ = 1;
    QGroupBox* analogGroup_ = nullptr;
    QToolButton* filterButton_ = nullptr;
    ReadOnlyGrid* analogList_ = nullptr;
    std::array<widgets::CollapsibleGroupBox*, kElementGroupCount> groupBoxes_{};
    PsGridWidget* volumeGrid_ = nullptr;
    PsGridWidget* costGrid_ = nullptr;
    QTabWidget* analogTabs_ = nullptr;
    QTabWidget* classifierTabs_ = nullptr;
};

} // namespace reference
