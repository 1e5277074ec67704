#pragma once
// The group percentage dialog ("ЗНТ оцінювача"): a whole element group
// redistributed by shares of its quantity. Q, the group's number of units
// implied by the analog's weights, is computed when the group is handed
// over; on showing every row gets its share PERC ("% кількості"), which the
// appraiser edits, replaces elements (the selection buttons) or adds rows.
// "Так" refuses shares that do not add up to 100 within 0.01 ("Сума
// відсотків має дорівнювати 100"), otherwise gives every row the weight of
// its share of Q and posts it, which renormalises the weights and
// recalculates the letter. What the caller does on anything but OK (discard
// every pending change) is the caller's.
//
// Guards: Q divides by each row's unit cost and is divided by the letter's
// volume times its cost of 1 m3; a group with a row without unit cost, or a
// letter without volume or cost, is refused when handed over, and "Так" is
// refused while a row (say one added here and left without an element) has
// no unit cost.

#include <QDialog>

class QPushButton;
class QTableView;

namespace dataset { class Dataset; }
namespace dataset::ui { class GridBinder; }
namespace widgets { class Navigator; }

namespace valuation {

class TFormSelectConstrElems;
class Tdata_obj_form;

inline const QString kSharesNot100Text = QStringLiteral("Сума відсотків має дорівнювати 100");
inline const QString kNoGroupQuantityText = QStringLiteral(
    "Неможливо розподілити групу за кількістю: у рядка групи немає вартості одиниці за аналогом "
    "або для літери не задано об'єм чи вартість 1 м3.");
inline const QString kShareWithoutUnitCostText = QStringLiteral(
    "Неможливо врахувати частку рядка без конструктивного елемента або без вартості одиниці. "
    "Оберіть елемент або видаліть рядок.");

class TConstr_Perc_Form : public QDialog {
    Q_OBJECT
public:
    TConstr_Perc_Form(Tdata_obj_form& obj, TFormSelectConstrElems& selection, QWidget* parent = nullptr);

    // Hands group g's dataset over and computes Q; false (with its message)
    // when Q cannot be computed.
    bool prepare(int group);
    double quantity() const { return quantity_; }
    int group() const { return group_; }

    // The selection button of any column of the grid.
    void DBGrid_PercentsEditButtonClick();
    // "Так".
    void OkBtnClick();

    QTableView* grid() const { return grid_; }
    widgets::Navigator* navigator() const { return navigator_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    dataset::Dataset& groupDataset() const;
    void bindGrid();
    void writeShares();

    Tdata_obj_form& obj_;
    TFormSelectConstrElems& selection_;
    int group_ = -1;
    double quantity_ = 0;
    dataset::ui::GridBinder* binder_ = nullptr;
    QTableView* grid_ = nullptr;
    widgets::Navigator* navigator_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace valuation
