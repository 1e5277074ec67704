// The recalculation reactions of the object data module. Each reads the rows
// into the valuation rules' records, runs the rule and writes back what
// changed with the reactions of its own writes held off.

#include "valuation/data/DataObj.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"
#include "reference/data/DataNdi.h"
#include "reference/rules/AnalogCode.h"
#include "valuation/rules/depreciation.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/geometry.h"
#include "valuation/rules/letter_calculation.h"

#include <QDate>
#include <algorithm>
#include <memory>

namespace valuation {
namespace {

using dataset::Dataset;
using dataset::Event;
using dataset::Field;
using dataset::ReactionsHold;

// Holds the change reactions of several fields while alive.
class FieldHolds {
public:
    // Each hold is kept behind a pointer so it stays at one address as the vector grows. All holds
    // end together when the FieldHolds object is destroyed.
    void add(Field& field) { holds_.push_back(std::make_unique<dataset::FieldReactionsHold>(field)); }

private:
    std::vector<std::unique_ptr<dataset::FieldReactionsHold>> holds_;
};

// Two rows count as the same only when every column listed here matches. writeElementRows uses
// this to skip rows that a rule left untouched, so a column missing from this list would never be
// written back.
bool sameElement(const ElementRow& a, const ElementRow& b)
{
    return a.CONSTR_CODE == b.CONSTR_CODE && a.PERCENTAGE_OLD == b.PERCENTAGE_OLD && a.KOEFF == b.KOEFF
        && a.PERCENTAGE_NEW == b.PERCENTAGE_NEW && a.PERCENTAGE_ADD == b.PERCENTAGE_ADD
        && a.WEAR_PERCENTAGE == b.WEAR_PERCENTAGE && a.WEAR_PERCENTAGE_RES == b.WEAR_PERCENTAGE_RES
        && a.USER_KOEFF == b.USER_KOEFF && a.PRICE_OLD == b.PRICE_OLD && a.PRICE_NEW == b.PRICE_NEW
        && a.FACING_PRICE == b.FACING_PRICE && a.UNITARY_PRICE == b.UNITARY_PRICE;
}

// The weight is formatted with two decimals and a percent sign, then the point is swapped for the
// dataset's decimal separator. Example: name "Walls" and weight 12.5 give "Walls 12.50%", or
// "Walls 12,50%" with a comma separator. Only the number is touched, because the name is appended
// afterwards.
QString weightCaption(const QString& name, double weight)
{
    QString number = QString::asprintf(" %4.2f%s", weight, "%");
    const QChar separator = dataset::defaultFormatOptions().decimalSeparator;
    if (separator != QLatin1Char('.')) number.replace(QLatin1Char('.'), separator);
    return name + number;
}

} // namespace

// ------------------------------------------------------------------ texts

// The object's post errors read as the directories' do (one translator).
QString objectPostErrorText(const QString& message)
{
    // The message text goes through the shared post-error translator unchanged.
    return db::translatePostError(message);
}

// Structures and letters without an analog type show no analog code. Otherwise the text is built
// from the type, code and sub-code columns.
QString letterAnalogCodeText(const dataset::RowView& letter)
{
    if (letter.asInt(QStringLiteral("PURPOSE_CODE")) == kPurposeStructure) return {};
    if (letter.isNull(QStringLiteral("ANALOG_TYPE"))) return {};
    return reference::analogCodeText(letter.value(QStringLiteral("ANALOG_TYPE")), letter.value(QStringLiteral("ANALOG_CODE")),
                                     letter.value(QStringLiteral("ANALOG_SUB_CODE")));
}

// ------------------------------------------------------------------ sums

double Tdata_obj_form::SumObjPercentage(const Dataset& ds) const
{
    // The group is found from the dataset itself. A dataset that is not an element group sums to
    // 0, and only the rows it currently shows take part.
    const int g = groupIndexOf(ds);
    if (!IsElementGroup(g)) return 0;
    return SumPercentageNew(elementColumns_[static_cast<std::size_t>(g)].readShown(ds));
}

double Tdata_obj_form::SumAdds(const Dataset& ds) const
{
    const int g = groupIndexOf(ds);
    if (!IsElementGroup(g)) return 0;
    return SumPercentageAdd(elementColumns_[static_cast<std::size_t>(g)].readShown(ds));
}

double Tdata_obj_form::SumWearPercentage(const Dataset& ds) const
{
    const int g = groupIndexOf(ds);
    if (!IsElementGroup(g)) return 0;
    return SumWearShares(elementColumns_[static_cast<std::size_t>(g)].readShown(ds));
}

// The sum is 0 when the dataset is closed or has no PERCENTAGE column. Rows whose value gives no
// number are skipped rather than counted as zero.
double Tdata_obj_form::SumPercentage(const Dataset& ds)
{
    double sum = 0.0;
    if (!ds.isOpen()) return sum;
    const Field* percentage = ds.findField(QStringLiteral("PERCENTAGE"));
    if (!percentage) return sum;
    for (int i = 0; i < ds.recordCount(); ++i) {
        if (const std::optional<double> v = optionalDouble(ds.rowAt(i).value(*percentage))) sum = sum + *v;
    }
    return sum;
}

// Two checks keep the signal rare. An unchanged weight returns at once. A new weight with the same
// text is stored but emits nothing. Example: going from 12.5 to 12.501 still reads "12.50%", so no
// caption change is signalled.
void Tdata_obj_form::setCalcCaption(int group, double weightAdd)
{
    QString& caption = calcCaptions_[static_cast<std::size_t>(group)];
    std::optional<double>& shown = captionWeights_[static_cast<std::size_t>(group)];
    if (shown == weightAdd) return;
    shown = weightAdd;
    const QString text = weightCaption(groupName(group), weightAdd);
    if (text == caption) return;
    caption = text;
    emit calcGroupCaptionChanged(group, caption);
}

// New weight and wear are always copied. When elements are given, a group with no rows keeps its
// previous added weight and caption. With nullptr, every group's added weight and caption is
// refreshed.
void Tdata_obj_form::refreshSums(const GroupSums& sums, const LetterElements* elements)
{
    for (int g = 0; g < kElementGroups; ++g) {
        const auto i = static_cast<std::size_t>(g);
        GroupWeightNew[i] = sums.GroupWeightNew[i];
        GroupWear[i] = sums.GroupWear[i];
        if (elements && (*elements)[i].empty()) continue;
        GroupWeightAdd[i] = sums.GroupWeightAdd[i];
        setCalcCaption(g, GroupWeightAdd[i]);
    }
}

// ------------------------------------------------------------------ reading and writing rows

LetterElements Tdata_obj_form::elementsOfCurrentLetter(std::array<std::vector<dataset::RowId>, kElementGroups>* rowIds) const
{
    // For each group, the ids are collected by row position in the same pass over recordCount, so
    // the r-th id pairs with the r-th row read. The ids list is only filled when the caller asks
    // for it.
    LetterElements elements;
    for (int g = 0; g < kElementGroups; ++g) {
        const auto i = static_cast<std::size_t>(g);
        const Dataset& ds = *groups[i];
        elements[i] = elementColumns_[i].readShown(ds);
        if (rowIds) {
            (*rowIds)[i].clear();
            for (int r = 0; r < ds.recordCount(); ++r) (*rowIds)[i].push_back(ds.rowAt(r).id());
        }
    }
    return elements;
}

// Preconditions: ids, before and after have one entry per row, in the same order. When no row
// changed, nothing is edited and the current row is not moved.
void Tdata_obj_form::writeElementRows(int group, const std::vector<dataset::RowId>& ids,
                                      const std::vector<ElementRow>& before, const std::vector<ElementRow>& after)
{
    bool any = false;
    for (std::size_t r = 0; r < after.size() && !any; ++r) any = !sameElement(before[r], after[r]);
    if (!any) return;
    Dataset& ds = *groups[static_cast<std::size_t>(group)];
    const ElementColumns& columns = elementColumns_[static_cast<std::size_t>(group)];
    // The values are final: no reaction of the group may run on these writes.
    dataset::ControlsDisabled still(ds);
    ReactionsHold hold(ds);
    // The current row is remembered before the walk and restored afterwards; a negative id means
    // there was none to restore.
    const dataset::RowId keep = ds.currentRowId();
    for (std::size_t r = 0; r < after.size(); ++r) {
        if (sameElement(before[r], after[r])) continue;
        // Each changed row gets its own edit and post, and rows that are the same are left out.
        ds.moveToRowId(ids[r]);
        ds.edit();
        columns.writeChanges(ds, before[r], after[r]);
        ds.post();
    }
    if (keep >= 0) ds.moveToRowId(keep);
}

std::optional<double> Tdata_obj_form::letterBasementHeight() const
{
    // This is the basement height of the current letter; it is nullopt when the value gives no
    // number.
    return optionalDouble(Obj_Main_DSet.value(QStringLiteral("BASEMENT_HEIGHT")));
}

// The rows are re-read only when the source dataset or its content version changes. Without a
// source, the cache is emptied. The returned reference is the cache itself, so the next call may
// replace its contents.
const std::vector<DevaluationRow>& Tdata_obj_form::devaluationRows() const
{
    const Dataset* source = ndi_ ? ndi_->NDI_Devaluation_DataSet : nullptr;
    if (!source) {
        devaluationCache_.clear();
        return devaluationCache_;
    }
    if (source != devaluationSource_ || source->contentVersion() != devaluationVersion_) {
        devaluationCache_ = readDevaluation(*source);
        devaluationSource_ = source;
        devaluationVersion_ = source->contentVersion();
    }
    return devaluationCache_;
}

// Without reference data, every table stays unset and the lookup is built from the object
// parameters alone.
AnalogTableLookup Tdata_obj_form::analogTables()
{
    AnalogTableLookup::Tables tables;
    if (ndi_) {
        tables.volume13 = ndi_->V_Type1_DataSet;
        tables.volume16 = ndi_->V_Type2_DataSet;
        tables.price13 = ndi_->P_Type1_DataSet;
        tables.price16 = ndi_->P_Type2_DataSet;
        tables.golden = ndi_->NDI_DataSet_GoldS;
    }
    return AnalogTableLookup(Obj_Params_DSet, tables);
}

std::optional<double> Tdata_obj_form::devaluationKoeff(std::optional<int> devalCode) const
{
    return DevaluationKoeff(devalCode, devaluationRows());
}

void Tdata_obj_form::postLetterIfEditing()
{
    // A letter that is being edited is posted first, so the recalculation reads its committed
    // values.
    if (Obj_Main_DSet.isEditing()) Obj_Main_DSet.post();
}

// ------------------------------------------------------------------ the letter and the object

void Tdata_obj_form::RecalculateLetter() { recalculateLetterWith(nullptr); }

// The counter rises on every call, including the early returns. With no object row, nothing
// happens. An object without letters gets zeroed totals instead of a letter recalculation.
void Tdata_obj_form::recalculateLetterWith(const LetterElements* elements, bool totals)
{
    ++recalculations_;
    if (!Obj_Base_DSet.isOpen() || Obj_Base_DSet.isEmpty()) return;
    if (!Obj_Main_DSet.isOpen() || Obj_Main_DSet.isEmpty()) {
        zeroTotalsOfEmptyObject();
        return;
    }
    // Posting the letter here neither raises the pending flag nor moves the
    // screens that follow the current letter.
    ReactionsHold letterHold(Obj_Main_DSet, {Event::AfterPost, Event::AfterScroll, Event::AfterCancel});
    recalculateCurrentLetter(elements);
    if (totals) storeObjectTotals();
}

// Structures skip the element sums and are priced with default GroupSums. Given elements are used
// as they are; otherwise they are read from the groups' shown rows.
void Tdata_obj_form::recalculateCurrentLetter(const LetterElements* given)
{
    Dataset& letters = Obj_Main_DSet;
    const LetterRecord before = letterColumns_.read(letters.currentRow());
    LetterRecord after = before;
    const ObjectRecord object = objectColumns_.read(Obj_Base_DSet.currentRow());
    GroupSums sums;
    if (!IsStructure(before)) {
        // The local copy is filled only when nothing was given, so given elements are never
        // copied.
        const LetterElements read = given ? LetterElements{} : elementsOfCurrentLetter();
        const LetterElements& elements = given ? *given : read;
        sums = SumGroups(elements);
        refreshSums(sums, &elements);
    }
    // The devaluation coefficient comes from the letter's own DEVAL_CODE, looked up in the cached
    // devaluation rows.
    valuation::RecalculateLetter(after, sums, object, devaluationKoeff(after.DEVAL_CODE));
    // The summary coefficient of a structure prices it: the rule above has
    // already done so, so no reaction of these writes may run again.
    letters.edit();
    {
        ReactionsHold hold(letters, {Event::FieldChange});
        letterColumns_.writeChanges(letters, before, after);
    }
    letters.post();
}

// Only the type, rebuild price and inventory price of each letter row are read for the totals. The
// result is written into the current object row together with today's date as the calculation
// date.
void Tdata_obj_form::storeObjectTotals()
{
    const Dataset& letters = Obj_Main_DSet;
    const Field& kind = letters.field(QStringLiteral("B_TYPE"));
    const Field& rebuild = letters.field(QStringLiteral("REBUILD_PRICE"));
    const Field& invent = letters.field(QStringLiteral("INVENT_PRICE"));
    ObjectTotals totals;
    for (int i = 0; i < letters.recordCount(); ++i) {
        const dataset::RowView row = letters.rowAt(i);
        LetterRecord letter;
        letter.B_TYPE = optionalInt(row.value(kind));
        letter.REBUILD_PRICE = optionalDouble(row.value(rebuild));
        letter.INVENT_PRICE = optionalDouble(row.value(invent));
        AddToTotals(totals, letter);
    }
    Dataset& object = Obj_Base_DSet;
    const ObjectRecord before = objectColumns_.read(object.currentRow());
    ObjectRecord after = before;
    StoreTotals(after, totals);
    object.edit();
    {
        // Field reactions of the object are held, so writing the totals sets off no recalculation
        // of the object's letters.
        ReactionsHold hold(object, {Event::FieldChange});
        objectColumns_.writeChanges(object, before, after);
        object.field(QStringLiteral("CALCULATION_DATE")).setValue(QDate::currentDate());
    }
    object.post();
}

// Pending object changes are saved before the totals are zeroed. After the post, which runs with
// its reactions held, any changes still pending are saved again.
void Tdata_obj_form::zeroTotalsOfEmptyObject()
{
    SaveObjectChanges();
    Dataset& object = Obj_Base_DSet;
    {
        ReactionsHold hold(object, {Event::AfterPost, Event::FieldChange});
        const ObjectRecord before = objectColumns_.read(object.currentRow());
        ObjectRecord after = before;
        StoreTotals(after, ObjectTotals{});
        object.edit();
        objectColumns_.writeChanges(object, before, after);
        object.post();
    }
    if (object.hasPendingChanges()) SaveObjectChanges();
}

// Recalculates every letter of the object in row order, then stores the object totals once.
void Tdata_obj_form::RecalculateAllLetters()
{
    Dataset& letters = Obj_Main_DSet;
    const dataset::RowId keep = letters.currentRowId();
    // The screens do not follow the walk; everything is restored also when
    // a recalculation fails.
    dataset::ControlsDisabled stillLetters(letters);
    dataset::ControlsDisabled stillObject(Obj_Base_DSet);
    // There is one disable guard for each element group and one for the analog dataset. They are
    // created in a loop and released together when the method returns.
    std::vector<std::unique_ptr<dataset::ControlsDisabled>> still;
    std::vector<Dataset*> details(groups.begin(), groups.end());
    details.push_back(&Obj_Analog_DSet);
    for (Dataset* ds : details) still.push_back(std::make_unique<dataset::ControlsDisabled>(*ds));
    ReactionsHold noScroll(letters, {Event::AfterScroll});
    // Each detail dataset is checked for browse mode before the details are held.
    for (Dataset* ds : details) ds->checkBrowseMode();
    // The details stay on the current letter while the walk reads every
    // letter's elements from the cached rows at once: moving between
    // letters then costs no re-selection of their rows.
    dataset::DetailsHold detailsStay(letters);
    // Back on the letter that was current before the details follow again.
    struct Restore {
        Dataset& letters;
        dataset::RowId keep;
        // Errors of the move are swallowed, because this destructor also runs during unwinding,
        // and throwing then would end the program.
        ~Restore()
        {
            try {
                if (keep >= 0) letters.moveToRowId(keep);
            } catch (const std::exception&) {
            }
        }
    } restore{letters, keep};
    // All letters' element rows are read here in a single pass over each group.
    objectElements_.read(groups, elementColumns_);
    const Field& code = letters.field(QStringLiteral("OBJ_SUB_CODE"));
    // The totals are summed once, after the last letter: the sums after the
    // letters before it would be overwritten anyway.
    const int count = letters.recordCount();
    // Example: with three letters the totals are stored only when i is 2. With no letters the loop
    // never runs and no totals are stored.
    for (int i = 0; i < count; ++i) {
        letters.moveTo(i);
        // A letter code with no element rows maps to an empty set. refreshSums then leaves each
        // group's added weight and caption as they were.
        recalculateLetterWith(&objectElements_.of(code.asString()), i == count - 1);
    }
}

// Renormalises the group weights of the current letter, writes back the changed rows, refreshes
// the sums and captions, and recalculates the letter.
void Tdata_obj_form::RenormaliseGroupWeights(Dataset& origin)
{
    // No post or delete of any group renormalises again while this writes.
    std::vector<std::unique_ptr<ReactionsHold>> holds;
    for (int g = 0; g < kElementGroups; ++g)
        holds.push_back(std::make_unique<ReactionsHold>(*groups[static_cast<std::size_t>(g)],
                                                        std::initializer_list<Event>{Event::AfterPost, Event::AfterDelete}));
    std::array<std::vector<dataset::RowId>, kElementGroups> ids;
    const LetterElements before = elementsOfCurrentLetter(&ids);
    LetterElements after = before;
    // The rule changes the rows in place and returns the sums of the renormalised groups.
    const GroupSums sums = valuation::RenormaliseGroupWeights(after);
    for (int g = 0; g < kElementGroups; ++g) {
        const auto i = static_cast<std::size_t>(g);
        writeElementRows(g, ids[i], before[i], after[i]);
    }
    // Passing nullptr updates the added weight and caption of every group, not only the groups
    // that have rows.
    refreshSums(sums, nullptr);
    // The letter recalculation may move the originating group's current row, so its position is
    // remembered here and restored afterwards.
    const dataset::RowId originRow = origin.currentRowId();
    RecalculateLetter();
    if (originRow >= 0 && origin.currentRowId() != originRow) origin.moveToRowId(originRow);
    znt_.SetChangesPending(true);
}

// ------------------------------------------------------------------ element rows

void Tdata_obj_form::applyElementRule(Field& field, const std::function<void(ElementRow&, int)>& rule)
{
    // Nothing happens for a dataset that is not an element group, or whose columns are unresolved.
    // There is no edit or post here: the row is already being edited while its field changes.
    Dataset& ds = field.dataset();
    const int g = groupIndexOf(ds);
    if (!IsElementGroup(g)) return;
    const ElementColumns& columns = elementColumns_[static_cast<std::size_t>(g)];
    if (!columns.isResolved()) return;
    const ElementRow before = columns.read(ds.currentRow());
    ElementRow after = before;
    rule(after, g);
    // Field reactions are held so that the columns the rule writes do not set off their own rules
    // again.
    ReactionsHold hold(ds, {Event::FieldChange});
    columns.writeChanges(ds, before, after);
}

void Tdata_obj_form::Obj_DSetKOEFFChange(Field& field)
{
    // The rule is re-applied with the value the field now holds.
    applyElementRule(field, [](ElementRow& row, int) { SetKoeff(row, row.KOEFF); });
}

void Tdata_obj_form::Obj_DSetPERCENTAGE_ADDChange(Field& field)
{
    applyElementRule(field, [](ElementRow& row, int) { SetPercentageAdd(row, row.PERCENTAGE_ADD); });
}

void Tdata_obj_form::Obj_DSetWEAR_PERCENTAGEChange(Field& field)
{
    applyElementRule(field, [](ElementRow& row, int) { SetWear(row, row.WEAR_PERCENTAGE); });
}

void Tdata_obj_form::Obj_DSetUSER_KOEFFChange(Field& field)
{
    // The height is read once and captured by value, before the rule runs on the element row.
    const std::optional<double> height = letterBasementHeight();
    applyElementRule(field, [height](ElementRow& row, int g) { SetUserKoeff(row, g, row.USER_KOEFF, height); });
}

void Tdata_obj_form::Obj_DSetFACING_PRICEChange(Field& field)
{
    const std::optional<double> height = letterBasementHeight();
    applyElementRule(field, [height](ElementRow& row, int g) { SetFacingPrice(row, g, row.FACING_PRICE, height); });
}

// ------------------------------------------------------------------ letter fields

void Tdata_obj_form::Obj_Main_DSetSTOPChange(Field& field)
{
    // Nothing happens unless the letter's columns are resolved and the letter is in edit mode.
    Dataset& letters = Obj_Main_DSet;
    if (!letterColumns_.isResolved() || !letters.isEditing()) return;
    const LetterRecord before = letterColumns_.read(letters.currentRow());
    LetterRecord after = before;
    UpdateGeometry(after);
    // The purpose before this edit comes from the field's old value; an empty value counts as 0.
    const bool wasStructure =
        optionalInt(letters.field(QStringLiteral("PURPOSE_CODE")).oldValue()).value_or(0) == kPurposeStructure;
    const bool structure = Num(after.PURPOSE_CODE) == kPurposeStructure;
    {
        ReactionsHold hold(letters, {Event::FieldChange});
        letterColumns_.writeChanges(letters, before, after);
        // Without an analog, the floor and analog-for-7 values are cleared whenever the letter is,
        // or was, a structure.
        if (!before.ANALOG_TYPE && (structure || wasStructure)) {
            letters.field(QStringLiteral("FLOORS_FACT")).clear();
            letters.field(QStringLiteral("ANALOG_FOR_7")).clear();
        }
    }
    if (before.ANALOG_TYPE) {
        // Choosing Yes clears the analog columns, posts the letter and recalculates it. Choosing
        // No cancels the letter's pending edit, including the geometry written above, and reopens
        // it for editing.
        if (widgets::messages().confirm(db::kZntCaption, kAnalogDropQuestion) == widgets::Answer::Yes) {
            {
                ReactionsHold hold(letters, {Event::FieldChange});
                for (const char* name : {"ANALOG_TYPE", "ANALOG_CODE", "ANALOG_SUB_CODE", "ANALOG_FOR_7"})
                    letters.field(QString::fromLatin1(name)).clear();
                if (structure) {
                    // For a structure, the stored procedure runs in the connection's transaction
                    // with the letter code and the object id as parameters.
                    fb::execute(znt_.transaction(),
                                QStringLiteral("execute procedure DEL_ANALOG(:OBJ_SUB_CODE_WORK, :OBJ_CODE_WORK)"),
                                {{QStringLiteral("OBJ_SUB_CODE_WORK"), letters.value(QStringLiteral("OBJ_SUB_CODE"))},
                                 {QStringLiteral("OBJ_CODE_WORK"), letters.value(QStringLiteral("ID_OBJ"))}});
                }
                if (structure || wasStructure) letters.field(QStringLiteral("FLOORS_FACT")).clear();
                letters.field(QStringLiteral("PRICE")).clear();
            }
            letters.post();
            RecalculateLetter();
        } else {
            letters.cancel();
            letters.edit();
        }
    }
    Q_UNUSED(field);
    // The signal is emitted on every path past the first check, whichever answer was given.
    emit letterShown();
}

void Tdata_obj_form::Obj_Main_DSetChange(Field& field)
{
    Q_UNUSED(field);
    // The letter is posted first. The holds then keep writes to these five fields from re-entering
    // the recalculation, and they end when the method returns.
    postLetterIfEditing();
    if (Obj_Main_DSet.isEmpty()) return;
    FieldHolds holds;
    holds.add(Obj_Base_DSet.field(QStringLiteral("MOUNT_KOEFF")));
    holds.add(Obj_Base_DSet.field(QStringLiteral("SEISMICITY_OBJ")));
    for (const char* name : {"DEVAL_CODE", "BUILD_TYPE", "DECORATIONS"}) holds.add(Obj_Main_DSet.field(QString::fromLatin1(name)));
    RecalculateLetter();
}

void Tdata_obj_form::Obj_Base_DSetChange(Field& field)
{
    Q_UNUSED(field);
    postLetterIfEditing();
    if (!Obj_Main_DSet.isOpen() || Obj_Main_DSet.isEmpty()) return;
    FieldHolds holds;
    holds.add(Obj_Base_DSet.field(QStringLiteral("MOUNT_KOEFF")));
    holds.add(Obj_Base_DSet.field(QStringLiteral("SEISMICITY_OBJ")));
    for (const char* name : {"DEVAL_CODE", "BUILD_TYPE", "DECORATIONS"}) holds.add(Obj_Main_DSet.field(QString::fromLatin1(name)));
    // A change on the object affects every letter, so all letters are recalculated instead of only
    // the current one.
    RecalculateAllLetters();
}

void Tdata_obj_form::Obj_Main_DSet7Change(Field& field)
{
    // Only structures are recalculated on this change. The field's own reactions are held during
    // the recalculation.
    if (Obj_Main_DSet.field(QStringLiteral("PURPOSE_CODE")).asInt() != kPurposeStructure) return;
    dataset::FieldReactionsHold hold(field);
    RecalculateLetter();
}

void Tdata_obj_form::Obj_Main_DSetWEAR_PERCENTAGEChange(Field& field)
{
    // The letter's wear is pushed into every row of each open, non-empty group. writeElementRows
    // writes only the rows whose values changed, and the letter is recalculated afterwards.
    dataset::FieldReactionsHold holdSelf(field);
    const std::optional<double> wear = optionalDouble(field.value());
    for (int g = 0; g < kElementGroups; ++g) {
        const auto i = static_cast<std::size_t>(g);
        Dataset& ds = *groups[i];
        if (!ds.isOpen() || ds.isEmpty()) continue;
        std::vector<dataset::RowId> ids;
        for (int r = 0; r < ds.recordCount(); ++r) ids.push_back(ds.rowAt(r).id());
        const std::vector<ElementRow> before = elementColumns_[i].readShown(ds);
        std::vector<ElementRow> after = before;
        for (ElementRow& row : after) SetWear(row, wear);
        writeElementRows(g, ids, before, after);
    }
    RecalculateLetter();
}

void Tdata_obj_form::Obj_Main_DSetDATE_OF_BUILDINGChange(Field& field)
{
    Dataset& letters = Obj_Main_DSet;
    {
        // The post runs with this field's reactions held, so posting does not call this handler
        // again.
        dataset::FieldReactionsHold hold(field);
        postLetterIfEditing();
    }
    letters.edit();
    // The period of the year: the last row of the table that holds it. Its
    // change sets off the letter's recalculation, once.
    const int period = DevaluationPeriod(optionalInt(field.value()), devaluationRows());
    // Setting the code while in edit mode leaves its change reaction free to recalculate the
    // letter.
    letters.field(QStringLiteral("DEVAL_CODE")).setValue(period);
}

void Tdata_obj_form::Obj_Main_DSetBASEMENT_HEIGHTChange(Field& field)
{
    // Nothing happens when the foundation dataset is closed or empty, or when the rule reports
    // that the height changed nothing.
    Dataset& found = Obj_Found_DSet;
    if (!found.isOpen() || found.isEmpty()) return;
    const ElementColumns& columns = elementColumns_[kGroupFoundation];
    const ElementRow before = columns.read(found.currentRow());
    ElementRow after = before;
    if (!ApplyBasementHeight(after, optionalDouble(field.value()))) return;
    found.edit();
    {
        ReactionsHold hold(found, {Event::FieldChange});
        columns.writeChanges(found, before, after);
    }
    // The post renormalises the weights and recalculates the letter.
    found.post();
}

// ------------------------------------------------------------------ letters: post, delete, errors

void Tdata_obj_form::Obj_Main_DSetBeforePost(Dataset& letters)
{
    // A letter code that is empty or made only of spaces stops the post with a message.
    if (letters.field(QStringLiteral("OBJ_SUB_CODE")).asString().trimmed().isEmpty()) {
        widgets::messages().stop(db::kZntCaption, kNoLetterCode);
        throw dataset::Abort{};
    }
    // Only the three choices take part; each default is written with the
    // reactions held, so that it sets off no recalculation.
    Field& buildType = letters.field(QStringLiteral("BUILD_TYPE"));
    Field& decorations = letters.field(QStringLiteral("DECORATIONS"));
    Field& material = letters.field(QStringLiteral("MATERIAL_OBJ"));
    LetterRecord before;
    before.BUILD_TYPE = optionalInt(buildType.value());
    before.DECORATIONS = optionalInt(decorations.value());
    before.MATERIAL_OBJ = optionalInt(material.value());
    LetterRecord after = before;
    ApplyPostDefaults(after);
    ReactionsHold hold(letters, {Event::FieldChange});
    // Only defaults that differ from the current value are written.
    if (after.BUILD_TYPE != before.BUILD_TYPE) buildType.setValue(variantOf(after.BUILD_TYPE));
    if (after.DECORATIONS != before.DECORATIONS) decorations.setValue(variantOf(after.DECORATIONS));
    if (after.MATERIAL_OBJ != before.MATERIAL_OBJ) material.setValue(variantOf(after.MATERIAL_OBJ));
}

void Tdata_obj_form::Obj_Main_DSetAfterDelete(Dataset& letters)
{
    RecalculateLetter();
    // The pending flag mirrors whether the letters still hold unsaved changes after the delete.
    znt_.SetChangesPending(letters.hasPendingChanges());
}

void Tdata_obj_form::Obj_Calc_DSetBeforeDelete(Dataset& ds)
{
    Q_UNUSED(ds);
    // Declining the question aborts the delete.
    if (!widgets::messages().confirmed(db::kZntCaption, kDeleteQuestion)) throw dataset::Abort{};
}

dataset::PostErrorAction Tdata_obj_form::Obj_DSetPostError(Dataset& ds, const std::exception& error)
{
    Q_UNUSED(ds);
    widgets::messages().stop(db::kZntCaption, objectPostErrorText(dataset::errorText(error)));
    // After the message is shown, the failed post is aborted rather than retried.
    return dataset::PostErrorAction::Abort;
}

} // namespace valuation
