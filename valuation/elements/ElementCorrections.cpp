/*
 * Carries out the element actions of the calculation page: choosing an element into a group row,
 * choosing a facing, choosing engineering equipment, editing group shares and correcting the
 * basement area. It owns the selection and engineering data modules and the dialogs built on them.
 * attachTo() installs the page hooks, each of which runs its action under the dataset layer's
 * default error handler. Every write path reads the current letter and puts the group row in edit
 * through RowEdit. It then lets the correction rules change a copy of the row and writes it with
 * field-change reactions held, then writes the name and code texts the same way. Most refusals
 * come before the edit; those after it leave the row in edit with nothing written.
 */
#include "valuation/elements/ElementCorrections.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/RowRecords.h"
#include "valuation/elements/BasementCorrectForm.h"
#include "valuation/elements/ConstrPercForm.h"
#include "valuation/elements/DataSelEng.h"
#include "valuation/elements/DataSelectConstr.h"
#include "valuation/elements/DialogResults.h"
#include "valuation/elements/EngineeringServForm.h"
#include "valuation/elements/FormSelectConstrElems.h"
#include "valuation/elements/SelAccountForm.h"
#include "valuation/elements/SelectFacingForm.h"
#include "valuation/forms/CalculationPage.h"
#include "valuation/rules/corrections.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/element_rules.h"

#include <QToolButton>

namespace valuation {
namespace {

using dataset::Dataset;
using dataset::Event;

// Every refusal in this file is shown with the connection's caption.
void stop(const QString& text) { widgets::messages().stop(db::kZntCaption, text); }

// Only these grid columns open the facing dialog.
bool isFacingColumn(const QString& field)
{
    return field == QLatin1String("FACING_NAME_FULL") || field == QLatin1String("FACING_NAME_SHORT");
}

// Only these columns open the element selection dialog; any other column is ignored.
bool isElementColumn(const QString& field)
{
    return field == QLatin1String("CODE") || field == QLatin1String("NAME_FULL") || field == QLatin1String("NAME_SHORT");
}

// Writes what the rules changed, with the reactions those writes would set
// off held: the rules have already run them.
void writeRow(Dataset& ds, const ElementColumns& columns, const ElementRow& before, const ElementRow& after)
{
    dataset::ReactionsHold hold(ds, {Event::FieldChange});
    columns.writeChanges(ds, before, after);
}

// The current row put in edit for the rules: its values before, and the
// copy the rules change and write() then writes.
struct RowEdit {
    // Columns are resolved and the row is put in edit before it is read, so `before` holds the
    // edit buffer. RowEdit has no destructor, so an early return after constructing it neither
    // posts nor cancels the edit.
    explicit RowEdit(Dataset& dataset) : ds(dataset)
    {
        columns.resolve(ds);
        ds.edit();
        before = columns.read(ds.currentRow());
        after = before;
    }
    void write() const { writeRow(ds, columns, before, after); }

    Dataset& ds;
    ElementColumns columns;
    ElementRow before, after;
};

void setText(Dataset& ds, const char* field, const QString& value)
{
    // Holding the reactions keeps a name or code write from setting off the field-change reactions
    // that the rules have already covered.
    dataset::ReactionsHold hold(ds, {Event::FieldChange});
    ds.field(QString::fromLatin1(field)).setValue(value);
}

} // namespace

ElementCorrections::ElementCorrections(Tdata_obj_form& obj, reference::Tdata_ndi_form& ndi, QObject* parent)
    : QObject(parent),
      obj_(obj),
      ndi_(ndi),
      selectionData_(std::make_unique<Tdata_select_constr_form>(obj.znt())),
      engineeringData_(std::make_unique<Tfrm_data_sel_eng>(obj.znt()))
{
    // The name setting is read once here. The selection dialog is updated before each use, but the
    // facing and engineering dialogs keep this value.
    const int names = obj_.settings().USE_TYPE_NAME;
    selection_ = std::make_unique<TFormSelectConstrElems>(*selectionData_, names);
    quantity_ = std::make_unique<TSel_account_form>();
    // Built after selection_ because it takes the selection dialog.
    percentages_ = std::make_unique<TConstr_Perc_Form>(obj_, *selection_);
    // The facing dialog lists the reference module's facing dataset, so that pointer must be set
    // before construction.
    facing_ = std::make_unique<TfrmSelectFacing>(*ndi_.NDI_Facing_DSet, names);
    basement_ = std::make_unique<TBasement_Correct_Form>();
    engineering_ = std::make_unique<TfrmEngineeringServ>(*engineeringData_, names);
}

ElementCorrections::~ElementCorrections() = default;

void ElementCorrections::attachTo(CalculationPage& page)
{
    // Until attachTo() runs, setPercentButton() does nothing.
    page_ = &page;
    // Exceptions thrown by an action go to the default error handler instead of leaving the hook.
    const auto guarded = [](const std::function<void()>& action) {
        dataset::ui::runGuarded(action, dataset::ui::defaultErrorHandler());
    };
    CalculationPage::Hooks hooks;
    hooks.percentages = [this, guarded](int group) { guarded([this, group] { PercBtn1Click(group); }); };
    hooks.basementCorrection = [this, guarded] { guarded([this] { Basement_BtnClick(); }); };
    hooks.selectionButton = [this, guarded](int group, const QString& field) {
        guarded([this, group, field] { DBGrid_Obj_Calc_EditButtonClick(group, field); });
    };
    page.setHooks(std::move(hooks));
}

LetterRecord ElementCorrections::letter() const
{
    // The letter is the current row of the main object list, and its columns are resolved afresh
    // on each call.
    LetterColumns columns;
    columns.resolve(obj_.Obj_Main_DSet);
    return columns.read(obj_.Obj_Main_DSet.currentRow());
}

// ------------------------------------------------------------------ element selection

std::optional<ChosenElement> ElementCorrections::chooseElement(int group, double currentCode)
{
    QString codeText, nameText;
    const Dataset& letters = obj_.Obj_Main_DSet;
    // The dialog is prefilled with the letter's dictionary element only for the building-elements
    // group and a current code above zero. A USE_TYPE_NAME of 2 selects the short name, and any
    // other value the full name.
    if (group == kGroupBuildingElements && currentCode > 0 && letters.isOpen() && !letters.isEmpty()) {
        codeText = letters.field(QStringLiteral("ELEMENTS_DICTIONARY_CODE")).asString();
        nameText = letters.field(obj_.settings().USE_TYPE_NAME == 2 ? QStringLiteral("ELEMENTS_DICTIONARY_NAME_SHORT")
                                                                    : QStringLiteral("ELEMENTS_DICTIONARY_NAME_FULL"))
                       .asString();
    }
    selection_->setUseTypeName(obj_.settings().USE_TYPE_NAME);
    selection_->prepare(codeText, nameText, group, currentCode);
    if (widgets::execDialog(*selection_) != QDialog::Accepted) return std::nullopt;
    return selection_->result();
}

bool ElementCorrections::openStructurePrice()
{
    // A chooser is installed only when the object has none, and an existing one is left as it is.
    if (!obj_.dialogs().element) {
        Tdata_obj_form::Dialogs dialogs = obj_.dialogs();
        dialogs.element = [this](int group, double currentCode) { return chooseElement(group, currentCode); };
        obj_.setDialogs(std::move(dialogs));
    }
    return obj_.SpeedButton1_PriceClick();
}

void ElementCorrections::DBGrid_Obj_Calc_EditButtonClick(int group, const QString& field)
{
    if (!IsElementGroup(group)) return;
    if (group == kGroupEngineering) {
        DBGrid_Obj_Calc_EngeEditButtonClick();
        return;
    }
    // The group number indexes the object's group list directly; IsElementGroup() has already
    // accepted it.
    Dataset& ds = *obj_.groups[static_cast<std::size_t>(group)];
    if (!ds.isOpen() || !obj_.Obj_Main_DSet.isOpen() || obj_.Obj_Main_DSet.isEmpty()) return;
    // A non-null CONSTR_CODE means the row already holds an element.
    const bool hasElement = !ds.field(QStringLiteral("CONSTR_CODE")).isNull();
    // Additional equipment is chosen only into a new row.
    if (group == kGroupAdditionalEquipment && hasElement) return;
    if (isFacingColumn(field)) {
        chooseFacing(group);
        return;
    }
    if (!isElementColumn(field)) return;

    QString codeText, nameText;
    double current = 0;
    // With a positive unit price, the dialog opens on the row's current element. Otherwise it
    // opens empty with code 0, which is refused just below for a decor row that already holds an
    // element.
    if (ds.field(QStringLiteral("UNITARY_PRICE")).asDouble() > 0) {
        codeText = ds.field(QStringLiteral("CODE")).asString();
        nameText = ds.field(obj_.settings().USE_TYPE_NAME == 2 ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL")).asString();
        current = ds.field(QStringLiteral("CONSTR_CODE")).asDouble();
    } else if ((group == kGroupDecorExternal || group == kGroupDecorInternal) && hasElement) {
        // A lump finish without a unit cost is not replaced element by element.
        return;
    }
    selection_->setUseTypeName(obj_.settings().USE_TYPE_NAME);
    selection_->prepare(codeText, nameText, group, current);
    if (widgets::execDialog(*selection_) != QDialog::Accepted) return;
    writeChosenElement(ds, group, selection_->result());
}

std::optional<double> ElementCorrections::askQuantity(const QString& unitName)
{
    // kRetryResult shows the dialog again with the same unit. Any other answer except Accepted
    // means no quantity.
    for (;;) {
        quantity_->prepare(unitName);
        const int answer = widgets::execDialog(*quantity_);
        if (answer == QDialog::Accepted) return quantity_->quantity();
        if (answer != kRetryResult) return std::nullopt;
    }
}

void ElementCorrections::writeChosenElement(Dataset& ds, int group, const ChosenElement& chosen)
{
    // The letter is read once, so every rule below sees the same volume, price, wear and basement
    // height.
    const LetterRecord l = letter();

    // This class takes no quantity and has no price checks: coefficient 1, old and new percentage
    // both equal to the chosen figure, and the unit price worked out after the rules have set
    // PRICE_OLD and KOEFF.
    if (group == kGroupAdditionalEquipment) {
        // The chosen "price" is a specific weight in percent in this class.
        RowEdit row(ds);
        ElementRow& after = row.after;
        after.CONSTR_CODE = chosen.constrCode;
        after.PERCENTAGE_OLD = chosen.price;
        SetUserKoeff(after, group, 1.0, l.BASEMENT_HEIGHT);
        SetKoeff(after, 1.0);
        after.PERCENTAGE_NEW = chosen.price;
        SetWear(after, l.WEAR_PERCENTAGE);
        after.UNITARY_PRICE = Num(after.PRICE_OLD) * Num(after.KOEFF);
        row.write();
        // The texts follow the row write, each with reactions held.
        setText(ds, "NAME_FULL", chosen.nameFull);
        setText(ds, "NAME_SHORT", chosen.nameShort);
        setText(ds, "CODE", chosen.code);
        return;
    }

    // A row counts as added when its analog unit cost is zero. A NaN cost compares unequal to 0,
    // so it is not added and is refused by the check below.
    const bool added = !(ds.field(QStringLiteral("PRICE_OLD")).asDouble() != 0);
    if (added) {
        // The negated comparison also refuses a NaN price.
        if (!(chosen.price > 0)) {
            stop(kNoElementPriceText);
            return;
        }
        // A trial weight with quantity 1 checks, before the user is asked for a quantity, that the
        // letter has a volume and a cost to weigh against.
        if (!AddedElementWeight(chosen.price, 1.0, l.VOLUME, l.PRICE)) {
            stop(kNoLetterCostText);
            return;
        }
    } else if (!(ds.field(QStringLiteral("PRICE_OLD")).asDouble() > 0)) {
        stop(kNoAnalogUnitCostText);
        return;
    }
    RowEdit row(ds);
    ElementRow& after = row.after;
    std::optional<double> quantity;
    if (added) {
        // Cancel leaves the row in edit with nothing written.
        quantity = askQuantity(chosen.unitFull);
        if (!quantity) return;
        // The old price becomes the chosen price, and the old weight is worked out from the
        // quantity actually entered.
        SetUserKoeff(after, group, 1.0, l.BASEMENT_HEIGHT);
        after.PRICE_OLD = chosen.price;
        after.PERCENTAGE_OLD = AddedElementWeight(chosen.price, *quantity, l.VOLUME, l.PRICE);
        // The letter has a cost (checked above): no weight means none that is finite.
        if (!after.PERCENTAGE_OLD) {
            stop(uncomputableFigureText(kQuantityLabel, ds.field(QStringLiteral("PERCENTAGE_OLD")).label()));
            return;
        }
        SetWear(after, l.WEAR_PERCENTAGE);
    }
    // Both paths set the new code and price. If the coefficient rule refuses, the row stays in
    // edit with nothing written.
    after.CONSTR_CODE = chosen.constrCode;
    after.PRICE_NEW = chosen.price;
    if (!ApplyChosenElementKoeff(after, group, l.BASEMENT_HEIGHT)) {
        stop(kNoAnalogUnitCostText);
        return;
    }
    // A quantity so large that a figure of the row or the letter has no
    // finite value is refused; the rules would keep stale figures.
    if (added && !obj_.acceptComputedElementRow(group, after, kQuantityLabel)) return;
    row.write();
    setText(ds, "NAME_FULL", chosen.nameFull);
    setText(ds, "NAME_SHORT", chosen.nameShort);
    setText(ds, "CODE", chosen.code);
    // Only an added row receives the entered count and a willingness of 100, after the row and the
    // texts have been written.
    if (added) {
        dataset::ReactionsHold hold(ds, {Event::FieldChange});
        ds.field(QStringLiteral("NEW_COUNT")).setValue(*quantity);
        ds.field(QStringLiteral("WILLINGNESS_PERCENTAGE")).setValue(100.0);
    }
}

// ------------------------------------------------------------------ facing

bool ElementCorrections::chooseFacing(int group)
{
    if (!IsElementGroup(group)) return false;
    Dataset& ds = *obj_.groups[static_cast<std::size_t>(group)];
    if (!ds.isOpen() || ds.isEmpty()) return false;
    // A NaN or non-positive analog unit cost is refused before the dialog opens.
    if (!(ds.field(QStringLiteral("PRICE_OLD")).asDouble() > 0)) {
        stop(kNoAnalogUnitCostText);
        return false;
    }
    const int code = ds.field(QStringLiteral("FACING_CODE")).asInt();
    // Any negative stored facing code is passed to the dialog as -1.
    facing_->prepare(code < 0 ? -1 : code);
    if (widgets::execDialog(*facing_) != QDialog::Accepted) return false;
    const TfrmSelectFacing::Facing& chosen = facing_->result();
    const LetterRecord l = letter();
    RowEdit row(ds);
    // If ApplyFacing refuses the chosen price, the row stays in edit and the facing columns are
    // left unwritten.
    if (!ApplyFacing(row.after, group, chosen.price, l.BASEMENT_HEIGHT)) {
        stop(kNoAnalogUnitCostText);
        return false;
    }
    {
        dataset::ReactionsHold hold(ds, {Event::FieldChange});
        ds.field(QStringLiteral("FACING_CODE")).setValue(chosen.code);
        ds.field(QStringLiteral("FACING_NAME_FULL")).setValue(chosen.nameFull);
        ds.field(QStringLiteral("FACING_NAME_SHORT")).setValue(chosen.nameShort);
    }
    row.write();
    return true;
}

// ------------------------------------------------------------------ engineering equipment

void ElementCorrections::DBGrid_Obj_Calc_EngeEditButtonClick()
{
    Dataset& ds = *obj_.groups[kGroupEngineering];
    const Dataset& letters = obj_.Obj_Main_DSet;
    if (!ds.isOpen() || !letters.isOpen() || letters.isEmpty()) return;
    // Engineering equipment is chosen only into a new row.
    if (!ds.field(QStringLiteral("CONSTR_CODE")).isNull()) return;
    // The letter's analog type, code and volume may each be empty, and they are passed on as
    // optionals.
    engineering_->prepare(optionalInt(letters.value(QStringLiteral("ANALOG_TYPE"))),
                          optionalInt(letters.value(QStringLiteral("ANALOG_CODE"))),
                          optionalDouble(letters.value(QStringLiteral("VOLUME"))));
    if (widgets::execDialog(*engineering_) != QDialog::Accepted) return;
    const TfrmEngineeringServ::Item& chosen = engineering_->result();
    const LetterRecord l = letter();
    RowEdit row(ds);
    ElementRow& after = row.after;
    after.CONSTR_CODE = chosen.constrCode;
    // The weight comes from the item's calculated WORK_PERCENAGE in the engineering data module.
    after.PERCENTAGE_OLD = chosen.workPercentage;
    SetKoeff(after, 1.0);
    SetUserKoeff(after, kGroupEngineering, 1.0, l.BASEMENT_HEIGHT);
    SetWear(after, l.WEAR_PERCENTAGE);
    after.UNITARY_PRICE = Num(after.KOEFF) * Num(after.PRICE_OLD);
    // The names are written before the row and the code after it.
    setText(ds, "NAME_FULL", chosen.nameFull);
    setText(ds, "NAME_SHORT", chosen.nameShort);
    row.write();
    setText(ds, "CODE", chosen.code);
}

// ------------------------------------------------------------------ group shares

void ElementCorrections::setPercentButton(int group, bool enabled)
{
    // Before attachTo(), or when the page has no button for the group, nothing changes.
    if (!page_) return;
    if (QToolButton* button = page_->percentButton(group)) button->setEnabled(enabled);
}

void ElementCorrections::PercBtn1Click(int group)
{
    if (!IsElementGroup(group)) return;
    // The calculation page's own check first: open edits posted and pending
    // changes settled, so that a cancel below discards only this dialog's.
    if (!obj_.confirmLeavePageAs(3)) return;
    Dataset& ds = *obj_.groups[static_cast<std::size_t>(group)];
    if (!ds.isOpen() || ds.isEmpty()) return;
    // The button stays disabled while the dialog runs. Enable's destructor re-enables it on every
    // way out below, including a failed prepare or an exception.
    setPercentButton(group, false);
    struct Enable {
        ElementCorrections& self;
        int group;
        ~Enable() { self.setPercentButton(group, true); }
    } enableAgain{*this, group};
    if (!percentages_->prepare(group)) return;
    if (widgets::execDialog(*percentages_) != QDialog::Accepted) {
        // The connection's CancelChanges: every pending change of the object.
        obj_.CancelObjectChanges();
        // After the object's changes are cancelled, the connection's pending flag is cleared as
        // well.
        obj_.znt().SetChangesPending(false);
    }
}

// ------------------------------------------------------------------ basement

void ElementCorrections::Basement_BtnClick()
{
    Dataset& letters = obj_.Obj_Main_DSet;
    if (!letters.isOpen() || letters.isEmpty()) return;
    const double baseArea = letters.field(QStringLiteral("AREA_FLOOR_1")).asDouble();
    // A NaN or non-positive first-floor area is refused.
    if (!(baseArea > 0)) {
        stop(kNoBaseAreaForBasementText);
        return;
    }
    double old = 0;
    double area = 0;
    for (;;) {
        const double adjusted = letters.field(QStringLiteral("ADJUST_AREA_BASEMENT")).asDouble();
        // The current area is the adjusted one when it is non-zero, and otherwise the stored
        // basement area; it is read again on each retry. With an adjusted area of 0 and a basement
        // of 50, the dialog opens on 50.
        old = adjusted != 0 ? adjusted : letters.field(QStringLiteral("AREA_BASEMENT")).asDouble();
        basement_->prepare(old);
        const int answer = widgets::execDialog(*basement_);
        if (answer == QDialog::Accepted) {
            area = basement_->area();
            break;
        }
        if (answer != kRetryResult) return;
    }
    // An area that did not change leaves both the foundation row and the letter untouched.
    if (area == old) return;
    const std::optional<double> correction = BasementCorrection(area, baseArea);
    if (!correction) {
        stop(kImpossibleBasementText);
        return;
    }
    Dataset& found = *obj_.groups[kGroupFoundation];
    // Without an open, non-empty foundation list, only the letter's area is written.
    if (found.isOpen() && !found.isEmpty()) {
        // The data module's rule of USER_KOEFF sets the coefficient; the post
        // renormalises and recalculates. The area goes with the coefficient:
        // a correction the row refuses (its figures would have no finite
        // value) or a refused post has been reported, and the letter keeps
        // the area it had.
        dataset::ControlsDisabled still(found);
        try {
            found.edit();
            found.field(QStringLiteral("USER_KOEFF")).setValue(*correction);
        } catch (const dataset::Abort&) {
            return;
        }
        try {
            found.post();
        } catch (const dataset::Abort&) {
            return; // the post-error reaction or the rule has said why
        } catch (const std::exception& e) {
            // Any other failure of the post is shown, and the letter keeps its area.
            stop(objectPostErrorText(e));
            return;
        }
    }
    // The letter's edit and post are not caught here; an exception from them reaches the hook's
    // error handler.
    letters.edit();
    letters.field(QStringLiteral("ADJUST_AREA_BASEMENT")).setValue(area);
    letters.post();
}

} // namespace valuation
