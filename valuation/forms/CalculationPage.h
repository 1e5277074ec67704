#pragma once
// The object pane's page "Введення поправок, перегляд результатів ": the
// thirteen element groups of the current letter, each in a folding box with
// its navigator and grid and the group's corrected weight in the caption,
// the letter's extensions ("У тому числі") and its results ("Параметри
// об'єкта оцінки"). The dialogs of the selection buttons, the "%" buttons
// and the basement correction belong to other parts of the program: they
// are hooks, and without one the button is disabled or absent.

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTableView;
class QToolButton;

namespace widgets { class CollapsibleGroupBox; class Navigator; }

namespace valuation {

class Tdata_obj_form;

class CalculationPage : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // "%" of the groups 0 to 7 (the group percentage dialog).
        std::function<void(int group)> percentages;
        // The foundation box's basement correction.
        std::function<void()> basementCorrection;
        // The selection button of a code, name or facing column of a group's grid.
        std::function<void(int group, const QString& field)> selectionButton;
    };

    explicit CalculationPage(Tdata_obj_form& obj, QWidget* parent = nullptr);

    void setHooks(Hooks hooks);
    // Captions of the price and corrected-price fields (by the analog's kind).
    void setPriceCaptions(const QString& price, const QString& calcPrice);

    widgets::CollapsibleGroupBox* groupBox(int group) const { return boxes_[static_cast<std::size_t>(group)]; }
    QTableView* grid(int group) const { return grids_[static_cast<std::size_t>(group)]; }
    widgets::Navigator* navigator(int group) const { return navigators_[static_cast<std::size_t>(group)]; }
    QToolButton* percentButton(int group) const { return percent_[static_cast<std::size_t>(group)]; }
    QToolButton* basementButton() const { return basement_; }
    QTableView* extensionsGrid() const { return extensions_; }
    QLabel* priceCaption() const { return priceCaption_; }
    QLabel* calcPriceCaption() const { return calcPriceCaption_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGroup(int group);
    QWidget* buildFoundationBar();
    QWidget* buildExtensions();
    QWidget* buildParameters();
    void updateButtons();

    Tdata_obj_form& obj_;
    Hooks hooks_;
    std::array<widgets::CollapsibleGroupBox*, 13> boxes_{};
    std::array<QTableView*, 13> grids_{};
    std::array<widgets::Navigator*, 13> navigators_{};
    std::array<QToolButton*, 13> percent_{};
    QToolButton* basement_ = nullptr;
    QTableView* extensions_ = nullptr;
    QLabel* priceCaption_ = nullptr;
    QLabel* calcPriceCaption_ = nullptr;
};

} // namespace valuation
