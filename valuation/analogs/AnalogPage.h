#pragma once
// The object pane's page "Вибір потенційного об'єкта аналога": the list of
// potential analogs of the current letter with the sort box, the status of
// the letter's analog and the button "Обрати аналог", and below it the
// current analog's construction elements by group (each box titled with the
// group's weight), its notes and its extensions. Everything it does is
// AnalogSelection's; the page only shows it.

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace widgets { class CollapsibleGroupBox; }

namespace valuation {

class AnalogSelection;
class Tdata_obj_form;

class AnalogPage : public QWidget {
    Q_OBJECT
public:
    AnalogPage(AnalogSelection& selection, Tdata_obj_form& obj, QWidget* parent = nullptr);

    QTableView* analogGrid() const { return grid_; }
    QComboBox* sortBox() const { return sort_; }
    QPushButton* chooseButton() const { return choose_; }
    QLabel* statusLabel() const { return status_; }
    widgets::CollapsibleGroupBox* groupBox(int group) const { return boxes_[static_cast<std::size_t>(group)]; }
    QTableView* groupGrid(int group) const { return groupGrids_[static_cast<std::size_t>(group)]; }

    // Shows the parametric columns (N, K, A_MIN, A, A_MAX and the wall
    // material of the name setting) or hides them after a keyword search.
    void showParametricColumns(bool shown);

private:
    QWidget* buildList();
    QWidget* buildElements();
    void setColumnShown(const QString& field, bool shown);

    AnalogSelection& selection_;
    Tdata_obj_form& obj_;
    QTableView* grid_ = nullptr;
    QComboBox* sort_ = nullptr;
    QPushButton* choose_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<widgets::CollapsibleGroupBox*, 13> boxes_{};
    std::array<QTableView*, 13> groupGrids_{};
};

} // namespace valuation
