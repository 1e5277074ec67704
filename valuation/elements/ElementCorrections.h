#pragma once
// The corrections of a letter's construction elements made on the
// calculation page "Введення поправок, перегляд результатів ": the selection
// buttons of the element grids (another element from the dictionary, an
// element the analog lacks with its quantity, additional equipment, a
// facing, engineering equipment), the "%" buttons (a group redistributed by
// shares of quantity) and the basement correction; and the structure's unit
// price chosen from the dictionary on the letters' page.
//
// Each writes the element row through the valuation rules (corrections.h,
// element_rules.h) and leaves the row in edit; its post renormalises the
// weights and recalculates the letter (the object data module's reactions).
// The dialogs are made once, here, and shown through widgets::execDialog.
//
// Guards, each refused with a message before anything is written: an
// element the analog lacks needs the letter's volume and cost of 1 m3, a
// chosen element with a unit cost and a quantity with which every figure of
// the row and the letter stays finite; a replaced element and a facing need the
// row's unit cost by the analog; the basement correction needs the letter's
// base area; the group percentage dialog needs unit costs in every row and
// the letter's volume and cost (ConstrPercForm.h).

#include "valuation/data/DataObj.h"

#include <QObject>

#include <memory>
#include <optional>

namespace reference { class Tdata_ndi_form; }

namespace valuation {

class CalculationPage;
class TBasement_Correct_Form;
class TConstr_Perc_Form;
class TFormSelectConstrElems;
class TSel_account_form;
class Tdata_select_constr_form;
class Tfrm_data_sel_eng;
class TfrmEngineeringServ;
class TfrmSelectFacing;

inline const QString kImpossibleBasementText = QStringLiteral("Неможлива площа підвалу!");
inline const QString kNoBaseAreaForBasementText =
    QStringLiteral("Не задано площу основи будівлі: поправку на підвал обчислити неможливо.");
inline const QString kNoLetterCostText = QStringLiteral(
    "Неможливо додати конструктивний елемент: для літери не задано об'єм або вартість 1 м3.");
inline const QString kNoElementPriceText =
    QStringLiteral("Неможливо обчислити коефіцієнт: обраний конструктивний елемент не має вартості одиниці.");
// The quantity of an added element, as a refusal names it.
inline const QString kQuantityLabel = QStringLiteral("Кількість");
inline const QString kNoAnalogUnitCostText =
    QStringLiteral("Неможливо обчислити коефіцієнт: елемент не має вартості одиниці за аналогом.");

class ElementCorrections : public QObject {
    Q_OBJECT
public:
    ElementCorrections(Tdata_obj_form& obj, reference::Tdata_ndi_form& ndi, QObject* parent = nullptr);
    ~ElementCorrections() override;

    // Gives the calculation page its hooks (selection buttons, "%" buttons,
    // the basement button); the "%" buttons are disabled while their dialog shows.
    void attachTo(CalculationPage& page);

    // The selection button of a code, name or facing column of group g's grid
    // (the engineering group goes to DBGrid_Obj_Calc_EngeEditButtonClick).
    void DBGrid_Obj_Calc_EditButtonClick(int group, const QString& field);
    // The selection button of the engineering grid.
    void DBGrid_Obj_Calc_EngeEditButtonClick();
    // A facing for the current row of group g; false when nothing was written.
    bool chooseFacing(int group);
    // "%" of group g (0 to 7).
    void PercBtn1Click(int group);
    // The foundation box's basement button.
    void Basement_BtnClick();

    // The element selection form on group g, standing on an element (0 for
    // none); for group 11 with an element, the letter's dictionary element is
    // shown as the one replaced. Fits Tdata_obj_form::Dialogs::element.
    std::optional<ChosenElement> chooseElement(int group, double currentCode);
    // The structure's unit price ("..." beside the price on the letters'
    // page): the data module's SpeedButton1_PriceClick with this form as its
    // element dialog (wired here when the program has not wired one).
    bool openStructurePrice();

    TFormSelectConstrElems& selectionForm() const { return *selection_; }
    TSel_account_form& quantityForm() const { return *quantity_; }
    TConstr_Perc_Form& percentageForm() const { return *percentages_; }
    TfrmSelectFacing& facingForm() const { return *facing_; }
    TBasement_Correct_Form& basementForm() const { return *basement_; }
    TfrmEngineeringServ& engineeringForm() const { return *engineering_; }

private:
    void writeChosenElement(dataset::Dataset& ds, int group, const ChosenElement& chosen);
    std::optional<double> askQuantity(const QString& unitName);
    LetterRecord letter() const;
    void setPercentButton(int group, bool enabled);

    Tdata_obj_form& obj_;
    reference::Tdata_ndi_form& ndi_;
    std::unique_ptr<Tdata_select_constr_form> selectionData_;
    std::unique_ptr<Tfrm_data_sel_eng> engineeringData_;
    std::unique_ptr<TFormSelectConstrElems> selection_;
    std::unique_ptr<TSel_account_form> quantity_;
    std::unique_ptr<TConstr_Perc_Form> percentages_;
    std::unique_ptr<TfrmSelectFacing> facing_;
    std::unique_ptr<TBasement_Correct_Form> basement_;
    std::unique_ptr<TfrmEngineeringServ> engineering_;
    CalculationPage* page_ = nullptr;
};

} // namespace valuation
