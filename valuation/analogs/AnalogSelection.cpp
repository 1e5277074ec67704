/*
 * Runs the analog page's work over the object module's datasets: the search fills the
 * potential-analog list's client-only columns, filters it to the kept rows and orders it by volume
 * deviation. It also keeps the sort order, the group captions and the status line in step with
 * signals the page listens to. Choosing an analog goes ChooseBtnClick → takeAnalogOver →
 * CopyAnalogElements. That path writes the analog into the letter, saves the object, has
 * COPY_ANALOG copy the elements with up to four runners-up, then recalculates and saves again. The
 * object pane is reached only through the optional Hooks; an unset hook is skipped.
 */
#include "valuation/analogs/AnalogSelection.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/MessageService.h"
#include "reference/data/DataNdi.h"
#include "reference/rules/AnalogCode.h"
#include "reference/rules/ElementGroups.h"
#include "valuation/data/AnalogTableLookup.h"
#include "valuation/data/DataObj.h"
#include "valuation/data/RowRecords.h"
#include "valuation/rules/geometry.h"

#include <QDate>

#include <unordered_set>

namespace valuation {
namespace {

using dataset::Dataset;
using dataset::Event;
using dataset::RowView;
using widgets::Answer;

// Field names of Obj_Params_DSet used by the search, the ordering and the choice; kType and
// kObjCode together identify an analog and are matched against the letter's ANALOG_TYPE and
// ANALOG_CODE.
const QString kCode = QStringLiteral("CODE");
const QString kType = QStringLiteral("OBJ_TYPE");
const QString kObjCode = QStringLiteral("OBJ_CODE");
const QString kDeltaV = QStringLiteral("DELTA_V");

// The analog tables of the current potential analog, through the data
// module's lookups (which also write the analog's SECTOR_NUMBER).
class CurrentAnalogTables : public AnalogTableSource {
public:
    // Adapts the data module's lookup to the interface the valuation rules take, so
    // ParametricFigures and KeywordFigures read the volume and price tables of whichever list row
    // is current.
    explicit CurrentAnalogTables(AnalogTableLookup& lookup) : lookup_(lookup) {}
    double Volume(int tType, double ps, double hF) override { return lookup_.LookupVolumeTable(tType, ps, hF); }
    double Price(int tType, double ps, double hF) override { return lookup_.LookupPriceTable(tType, ps, hF); }

private:
    AnalogTableLookup& lookup_;
};

// Builds the lookup over the list and the reference module's two volume tables, two price tables
// and NDI_DataSet_GoldS; it is built afresh for each search and for each fitted-point price.
AnalogTableLookup lookupOf(Dataset& list, reference::Tdata_ndi_form& ndi)
{
    return AnalogTableLookup(list, {ndi.V_Type1_DataSet, ndi.V_Type2_DataSet, ndi.P_Type1_DataSet, ndi.P_Type2_DataSet,
                                    ndi.NDI_DataSet_GoldS});
}

// OBJ_TYPE and OBJ_CODE fall back to 0 when null, while the numeric figures and T_TYPE stay
// optional, so the rules can tell a missing value from a zero.
PotentialAnalog readAnalog(const RowView& row)
{
    PotentialAnalog a;
    a.OBJ_TYPE = optionalInt(row.value(kType)).value_or(0);
    a.OBJ_CODE = optionalInt(row.value(kObjCode)).value_or(0);
    a.N = optionalDouble(row.value(QStringLiteral("N")));
    a.A_MIN = optionalDouble(row.value(QStringLiteral("A_MIN")));
    a.A_MAX = optionalDouble(row.value(QStringLiteral("A_MAX")));
    a.VOLUME = optionalDouble(row.value(QStringLiteral("VOLUME")));
    a.B_PRICE = optionalDouble(row.value(QStringLiteral("B_PRICE")));
    a.T_TYPE = optionalInt(row.value(QStringLiteral("T_TYPE")));
    return a;
}

// Maps each search notice to the text shown to the appraiser; a value outside the switch gives an
// empty text.
QString noticeText(SearchNotice notice)
{
    switch (notice) {
    case SearchNotice::kNoAnalogsByStoreys: return kNoAnalogsByNText;
    case SearchNotice::kShapeFilterDropped: return kShapeFilterOffText;
    case SearchNotice::kNoneWithin20Percent: return kShowAllText;
    case SearchNotice::kNoAnalogs: return kNoAnalogsText;
    case SearchNotice::kNoKeywordMatch: return kNoKeywordMatchText;
    }
    return {};
}

// The list's code text of a row ("ТИП № 1-10(2)"), the runners-up compare it.
QString codeOf(const RowView& row)
{
    return reference::analogCodeText(row.value(kType), row.value(kObjCode), row.value(QStringLiteral("OBJ_SUB_CODE")));
}

// Every message in this file goes through here, as a stop message under the connection's caption.
void stop(const QString& text) { widgets::messages().stop(db::kZntCaption, text); }

// The sort items' fields; a name item follows the display setting.
const char* const kSortFields[kAnalogSortKeyCount] = {"CODE", nullptr, nullptr, "DELTA_V", "N", "K",
                                                      "A_MIN", "A", "A_MAX", "C_VOLUME", "C_PRICE"};

} // namespace

// By Qt's rules an empty keyword is contained in every name, which is why Search also tells
// KeywordSearch whether a keyword exists.
bool nameContainsKeyword(const QString& name, const QString& keyword)
{
    return name.contains(keyword, Qt::CaseInsensitive);
}

// Captions start as the bare group names; the first scroll reaction then emits a change for each
// group whose weighted caption differs.
AnalogSelection::AnalogSelection(Tdata_obj_form& obj, reference::Tdata_ndi_form& ndi, QObject* parent)
    : QObject(parent), obj_(obj), ndi_(ndi)
{
    const auto& names = reference::elementGroupNames();
    for (int g = 0; g < reference::kElementGroupCount; ++g) captions_[static_cast<std::size_t>(g)] = names[static_cast<std::size_t>(g)];
    Dataset& list = obj_.Obj_Params_DSet;
    // CODE is added only when the module has not declared it and only while the list is closed;
    // the field is computed from each row, 40 characters wide, and is also what the runners-up are
    // compared by.
    if (!list.findField(kCode) && !list.isOpen()) {
        list.addCalculatedField(kCode, dataset::FieldType::String,
                                [](const RowView& row) { return QVariant(codeOf(row)); },
                                40)
            .setLabel(QStringLiteral("Код"));
    }
    // Each object opening reattaches the scroll reaction (a no-op after the first time) and
    // refreshes the captions for the new object.
    connect(&obj_, &Tdata_obj_form::objectOpened, this, &AnalogSelection::AttachAnalogListReaction);
}

const QStringList& AnalogSelection::sortItemTexts()
{
    static const QStringList items = {QStringLiteral("Код"),    QStringLiteral("Назва"),
                                      QStringLiteral("Матеріал стін"), QStringLiteral("Відхилення об'єму"),
                                      QStringLiteral("Приведена кількість поверхів"), QStringLiteral("К"),
                                      QStringLiteral("А_min"),  QStringLiteral("A"),
                                      QStringLiteral("A_max"),  QStringLiteral("Об'єм"),
                                      QStringLiteral("Вартість")};
    return items;
}

void AnalogSelection::report(ReportItem item, bool enabled)
{
    if (hooks_.reportItem) hooks_.reportItem(item, enabled);
}

void AnalogSelection::backToLetters()
{
    if (hooks_.showLettersPage) hooks_.showLettersPage();
}

// ------------------------------------------------------------------ the search

bool AnalogSelection::checkGeometry()
{
    // Column positions are resolved against the letters dataset before its current row is read.
    LetterColumns columns;
    columns.resolve(obj_.Obj_Main_DSet);
    switch (ValidateLetterGeometry(columns.read(obj_.Obj_Main_DSet.currentRow()))) {
    case GeometryCheck::kPassed: return true;
    case GeometryCheck::kNoVolume: stop(kNoVolumeText); return false;
    case GeometryCheck::kNoPerimeter: stop(kNoPerimeterText); return false;
    case GeometryCheck::kNoBaseArea: stop(kNoBaseAreaText); return false;
    case GeometryCheck::kImpossibleShape: stop(kImpossibleShapeText); return false;
    // K is taken as 1 as the message says, so the search goes on after the notice.
    case GeometryCheck::kSideRatioIsOne: stop(kSideRatioText); return true;
    }
    return true;
}

QString AnalogSelection::letterKeyword()
{
    Dataset& letters = obj_.Obj_Main_DSet;
    dataset::Field* keywords = letters.findField(QStringLiteral("KEYWORDS"));
    QString keyword = keywords ? keywords->asString() : QString();
    // A stored keyword wins; without a KEYWORDS field there is nothing to fill, so the empty text
    // is returned.
    if (!keyword.isEmpty() || !keywords) return keyword;
    // The keyword of the letter's building name.
    const QVariant nameCode = letters.value(QStringLiteral("NAME_CODE"));
    if (dataset::isNullValue(nameCode)) return keyword;
    // The keyword comes from the building-name reference (ANALOG_OBJ of OBJ_NAMES), read in the
    // connection's transaction.
    const QVariant found = fb::selectValue(obj_.znt().transaction(),
                                           QStringLiteral("select ANALOG_OBJ from OBJ_NAMES where CODE = :CODE"),
                                           {{QStringLiteral("CODE"), nameCode}});
    if (dataset::isNullValue(found)) return keyword;
    keyword = found.toString();
    {
        // The keyword is the letter's own and never stored: no pending change.
        dataset::ReactionsHold hold(letters, {Event::AfterPost});
        // AfterPost reactions are held so neither this post of a pending edit nor the keyword
        // write raises the changes flag.
        if (letters.isEditing()) letters.post();
        keywords->setValue(keyword);
    }
    return keyword;
}

void AnalogSelection::showNotices(const std::vector<SearchNotice>& notices)
{
    for (SearchNotice notice : notices) stop(noticeText(notice));
}

bool AnalogSelection::Search()
{
    Dataset& list = obj_.Obj_Params_DSet;
    Dataset& letters = obj_.Obj_Main_DSet;
    // No search without an open list and a current letter; the caller then stays on its page.
    if (!list.isOpen() || !letters.isOpen() || letters.isEmpty()) return false;
    report(ReportItem::Reports, false);
    LetterColumns columns;
    columns.resolve(letters);
    {
        // Controls and scroll reactions are held while the list is walked row by row below, so the
        // view and captions do not follow each move; both are restored at the end of this block.
        dataset::ControlsDisabled still(list);
        dataset::ReactionsHold noScroll(list, {Event::AfterScroll});
        // The previous search's order and filter are cleared first so recordCount and rowAt cover
        // every potential analog.
        list.clearOrder();
        list.clearFilter();
        const LetterRecord letter = columns.read(letters.currentRow());
        const int purpose = Num(letter.PURPOSE_CODE);
        // A geometry failure has already shown its message; the appraiser is sent back to the
        // letters page.
        if (!checkGeometry()) {
            backToLetters();
            return false;
        }
        // Houses get the parametric search, and the keyword is looked up only for the other
        // purposes.
        const bool parametric = purpose == kPurposeHouse;
        const QString keyword = parametric ? QString() : letterKeyword();
        const QString nameField = obj_.settings().USE_TYPE_NAME == 2 ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL");

        std::vector<PotentialAnalog> analogs;
        std::vector<dataset::RowId> ids;
        std::vector<QString> names;
        // Copies each row's figures, id and display name, so the rules work on vectors indexed by
        // position and ids map their results back to rows.
        for (int i = 0; i < list.recordCount(); ++i) {
            const RowView row = list.rowAt(i);
            analogs.push_back(readAnalog(row));
            ids.push_back(row.id());
            names.push_back(row.asString(nameField));
        }
        AnalogTableLookup lookup = lookupOf(list, ndi_);
        CurrentAnalogTables tables(lookup);
        dataset::Field& cVolume = list.field(QStringLiteral("C_VOLUME"));
        dataset::Field& cPrice = list.field(QStringLiteral("C_PRICE"));
        dataset::Field& deltaV = list.field(kDeltaV);
        dataset::Field& sector = list.field(QStringLiteral("SECTOR_NUMBER"));
        // Run by the rules for each analog they evaluate: moves onto the row, resets SECTOR_NUMBER
        // to 0 before the table lookups may write it, and stores the figures in the client-only
        // columns the list shows.
        const auto compute = [&](std::size_t i) {
            list.moveToRowId(ids[i]);
            sector.setValue(0);
            const AnalogFigures figures = parametric ? ParametricFigures(letter, analogs[i], tables)
                                                     : KeywordFigures(letter, analogs[i], tables);
            cVolume.setValue(variantOf(figures.C_VOLUME));
            cPrice.setValue(variantOf(figures.C_PRICE));
            deltaV.setValue(variantOf(figures.DELTA_V));
            return figures;
        };
        const SearchResult result =
            parametric ? ParametricSearch(letter, analogs, compute)
                       : KeywordSearch(letter, !keyword.isEmpty(), analogs,
                                       [&](std::size_t i) { return nameContainsKeyword(names[i], keyword); }, compute);

        // The filter keeps only the rows the search listed; the set is copied into the predicate,
        // so it stays in force after this method returns until the next search clears it.
        std::unordered_set<dataset::RowId> shown;
        for (std::size_t i : result.listed) shown.insert(ids[i]);
        list.setFilter([shown](const RowView& row) { return shown.count(row.id()) > 0; });
        // Notices are shown whether or not the search stopped, in the order the rules gave them.
        showNotices(result.notices);
        if (result.stopped) {
            backToLetters();
            return false;
        }
        parametric_ = parametric;
        // A finished search always orders by DELTA_V, and the sort box is told to show the
        // deviation item.
        list.setOrder(dataset::orderBy(kDeltaV));
        sortItem_ = static_cast<int>(AnalogSortKey::kDeviation);
        emit sortItemChanged(sortItem_);
        emit searchFinished(parametric_);

        // Captions for the first row after ordering, then the list is moved onto the letter's
        // analog when it is among the kept rows.
        Obj_Params_DSetAfterScroll();
        positionOnLetterAnalog();
        refreshStatus();
    }
    // Run again once reactions are released, so the captions match the row the list ends on.
    Obj_Params_DSetAfterScroll();
    report(ReportItem::ValuationActs, false);
    report(ReportItem::ElementsDescription, false);
    report(ReportItem::PotentialAnalogs, false);
    return true;
}

void AnalogSelection::positionOnLetterAnalog()
{
    Dataset& list = obj_.Obj_Params_DSet;
    if (!list.isOpen() || list.isEmpty()) return;
    // Without an analog on the letter, or when it is filtered out, the list falls back to its
    // first row.
    if (!obj_.letterHasAnalog() || !list.locate(QStringList{kType, kObjCode},
                                                QVariantList{obj_.Obj_Main_DSet.value(QStringLiteral("ANALOG_TYPE")),
                                                             obj_.Obj_Main_DSet.value(QStringLiteral("ANALOG_CODE"))}))
        list.first();
}

void AnalogSelection::refreshStatus()
{
    const QString text = obj_.letterHasAnalog()
        ? kChosenAnalogText + letterAnalogCodeText(obj_.Obj_Main_DSet.currentRow())
        : kNoAnalogYetText;
    // The signal fires only when the text really changes.
    if (text == status_) return;
    status_ = text;
    emit statusTextChanged(status_);
}

// ------------------------------------------------------------------ ordering

QString AnalogSelection::sortField(int item) const
{
    // A USE_TYPE_NAME of 2 selects the short name and comment columns; any other value selects the
    // full ones.
    const bool shortNames = obj_.settings().USE_TYPE_NAME == 2;
    switch (static_cast<AnalogSortKey>(item)) {
    case AnalogSortKey::kName: return shortNames ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL");
    case AnalogSortKey::kWallMaterial: return shortNames ? QStringLiteral("COMMENTS_SHORT") : QStringLiteral("COMMENTS_FULL");
    // Callers keep item within 0 to kAnalogSortKeyCount - 1.
    default: return QString::fromLatin1(kSortFields[item]);
    }
}

// Maps the first field of the list's current order back to its sort item; an empty order or an
// unknown field gives the last item taken.
int AnalogSelection::itemOfOrderInForce() const
{
    const dataset::Order& order = obj_.Obj_Params_DSet.order();
    if (order.empty()) return sortItem_;
    const QString field = order.front().field.toUpper();
    if (field == QLatin1String("NAME_FULL") || field == QLatin1String("NAME_SHORT")) return static_cast<int>(AnalogSortKey::kName);
    if (field == QLatin1String("COMMENTS_FULL") || field == QLatin1String("COMMENTS_SHORT"))
        return static_cast<int>(AnalogSortKey::kWallMaterial);
    for (int item = 0; item < kAnalogSortKeyCount; ++item)
        if (kSortFields[item] && field == QLatin1String(kSortFields[item])) return item;
    return sortItem_;
}

int AnalogSelection::Sort_ComboBoxChange(int item)
{
    Dataset& list = obj_.Obj_Params_DSet;
    // An out-of-range item or a closed list leaves the order as it is and returns the item in
    // force.
    if (item < 0 || item >= kAnalogSortKeyCount || !list.isOpen()) return sortItem_;
    const std::optional<int> purpose = optionalInt(obj_.Obj_Main_DSet.value(QStringLiteral("PURPOSE_CODE")));
    // A refused item is answered with the item of the ordering still in force, and the box is told
    // to show that instead.
    if (SortKeyRefused(item, purpose)) {
        sortItem_ = itemOfOrderInForce();
        emit sortItemChanged(sortItem_);
        return sortItem_;
    }
    list.setOrder(dataset::orderBy(sortField(item)));
    sortItem_ = item;
    Obj_Params_DSetAfterScroll();
    // After reordering the list stays on the letter's analog when that row is present.
    if (obj_.letterHasAnalog())
        list.locate(QStringList{kType, kObjCode}, QVariantList{obj_.Obj_Main_DSet.value(QStringLiteral("ANALOG_TYPE")),
                                                              obj_.Obj_Main_DSet.value(QStringLiteral("ANALOG_CODE"))});
    return sortItem_;
}

// ------------------------------------------------------------------ group weights

void AnalogSelection::AttachAnalogListReaction()
{
    // The handle is nonzero once attached, which keeps a single scroll reaction however many
    // objects open.
    if (scrollReaction_ == 0)
        scrollReaction_ = obj_.Obj_Params_DSet.on(Event::AfterScroll, [this](Dataset&) { Obj_Params_DSetAfterScroll(); });
    Obj_Params_DSetAfterScroll();
}

void AnalogSelection::Obj_Params_DSetAfterScroll()
{
    const auto& names = reference::elementGroupNames();
    const auto& groups = ndi_.groupDatasets();
    for (int g = 0; g < reference::kElementGroupCount; ++g) {
        const auto i = static_cast<std::size_t>(g);
        // Each caption joins the group's name with the summed percentage of its reference dataset,
        // so the group boxes show the current analog's weights.
        const QString caption = reference::groupCaption(names[i], Tdata_obj_form::SumPercentage(*groups[i]));
        if (caption == captions_[i]) continue;
        captions_[i] = caption;
        emit analogGroupCaptionChanged(g, caption);
    }
}

// ------------------------------------------------------------------ the choice

bool AnalogSelection::candidateIsLetterAnalog() const
{
    const Dataset& list = obj_.Obj_Params_DSet;
    const Dataset& letters = obj_.Obj_Main_DSet;
    // A letter whose ANALOG_TYPE is null has no analog, so no candidate can match it.
    if (letters.field(QStringLiteral("ANALOG_TYPE")).isNull()) return false;
    return list.field(kType).asInt() == letters.field(QStringLiteral("ANALOG_TYPE")).asInt()
        && list.field(kObjCode).asInt() == letters.field(QStringLiteral("ANALOG_CODE")).asInt();
}

void AnalogSelection::ChooseBtnClick()
{
    Dataset& list = obj_.Obj_Params_DSet;
    Dataset& letters = obj_.Obj_Main_DSet;
    if (!list.isOpen() || list.isEmpty() || !letters.isOpen() || letters.isEmpty()) return;
    widgets::MessageService& ask = widgets::messages();
    bool repeated = false;
    // Re-choosing the letter's own analog needs an explicit confirmation; a refusal ends the
    // choice.
    if (candidateIsLetterAnalog()) {
        if (!ask.confirmed(db::kZntCaption, kSameAnalogQuestion)) return;
        repeated = true;
    }
    const int type = list.field(kType).asInt();
    const int code = list.field(kObjCode).asInt();
    // The perimeter check passes only for a positive PERIMETER; zero, a negative value or NaN
    // stops the choice.
    if (AnalogNeedsPerimeter(type, code) && !(letters.field(QStringLiteral("PERIMETER")).asDouble() > 0)) {
        stop(kEnterPerimeterText);
        return;
    }
    bool raise = false;
    // For a simplified analog, Cancel ends the choice, Yes raises the price by the factor, and No
    // keeps it.
    if (IsSimplifiedAnalog(type, code)) {
        const Answer answer = ask.confirm(db::kZntCaption, kSimplifiedQuestion);
        if (answer == Answer::Cancel) return;
        raise = answer == Answer::Yes;
    }
    // A letter that already has an analog is reassigned only after a Yes; otherwise the list goes
    // back to the current analog.
    if (letters.field(QStringLiteral("ANALOG_TYPE")).asInt() != 0) {
        if (candidateIsLetterAnalog() && !repeated) {
            refreshStatus();
            return;
        }
        if (ask.confirm(db::kZntCaption, kNewAnalogQuestion) != Answer::Yes) {
            positionOnLetterAnalog();
            return;
        }
    }
    takeAnalogOver(raise);
    refreshStatus();
}

void AnalogSelection::takeAnalogOver(bool raise)
{
    Dataset& list = obj_.Obj_Params_DSet;
    Dataset& letters = obj_.Obj_Main_DSet;
    Dataset& object = obj_.Obj_Base_DSet;
    {
        // These writes raise no pending-changes flag: they are saved here.
        dataset::ReactionsHold objectHold(object, {Event::AfterPost});
        dataset::ReactionsHold letterHold(letters, {Event::AfterPost});
        const RowView candidate = list.currentRow();
        // DELTA_V is read before editing the letter so the deviation written into ANALOG_DELTA and
        // passed to PriceFromFittedPoint is the candidate's.
        const std::optional<double> delta = optionalDouble(candidate.value(kDeltaV));
        letters.edit();
        letters.field(QStringLiteral("ANALOG_TYPE")).setValue(candidate.value(kType));
        letters.field(QStringLiteral("ANALOG_CODE")).setValue(candidate.value(kObjCode));
        letters.field(QStringLiteral("MEASUREMENT_UNIT")).setValue(candidate.value(QStringLiteral("MEASUREMENT_UNIT")));
        letters.field(QStringLiteral("ANALOG_SUB_CODE")).setValue(candidate.value(QStringLiteral("OBJ_SUB_CODE")));
        letters.field(QStringLiteral("ANALOG_VOLUME")).setValue(candidate.value(QStringLiteral("C_VOLUME")));
        letters.field(QStringLiteral("ANALOG_DELTA")).setValue(variantOf(delta));

        const std::optional<int> kind = optionalInt(candidate.value(QStringLiteral("T_TYPE")));
        double price = candidate.asDouble(QStringLiteral("C_PRICE"));
        // In this case the price is not the candidate's C_PRICE but is looked up from the price
        // table after fitting the letter's P/S and storey height to its VOLUME; the letter is
        // posted first and reopened afterwards.
        if (PriceFromFittedPoint(delta, candidate.asInt(kType), kind)) {
            letters.post();
            // The letter's own point moved onto the analog's line of its
            // volume; the letter keeps its own P/S and storey height.
            double ps = letters.field(QStringLiteral("PS")).asDouble();
            double storeyHeight = letters.field(QStringLiteral("H_F")).asDouble();
            AnalogTableLookup lookup = lookupOf(list, ndi_);
            lookup.FitToVolume(ps, storeyHeight, letters.field(QStringLiteral("VOLUME")).asDouble());
            // A null T_TYPE looks up the price table with kind 0.
            price = lookup.LookupPriceTable(kind.value_or(0), ps, storeyHeight);
            letters.edit();
        }
        letters.field(QStringLiteral("PRICE")).setValue(price);
        letters.post();
        // The base price is posted first, and the raise multiplies the stored value, so the factor
        // applies once to the final price.
        if (raise) {
            letters.edit();
            letters.field(QStringLiteral("PRICE")).setValue(letters.field(QStringLiteral("PRICE")).asDouble() * kSimplifiedAnalogFactor);
        }
        if (const auto height = BasementHeightOnChoice(optionalInt(letters.value(QStringLiteral("PURPOSE_CODE"))))) {
            dataset::Field& basement = letters.field(QStringLiteral("BASEMENT_HEIGHT"));
            // The basement field's reactions are held while the purpose's default height is
            // written.
            dataset::FieldReactionsHold hold(basement);
            letters.edit();
            basement.setValue(*height);
        }
        if (letters.isEditing()) letters.post();
        object.edit();
        object.field(QStringLiteral("CALCULATION_DATE")).setValue(QDate::currentDate());
        object.post();
        // A refused save, or changes still pending after it, ends the choice here, before
        // COPY_ANALOG and before the calculation tab opens.
        if (!obj_.SaveObjectChanges() || obj_.hasPendingChanges()) return; // refused and reported

        // The elements are copied only after the letter's analog is saved, then the letter is
        // recalculated from them and saved again.
        if (!CopyAnalogElements()) return;
        obj_.RecalculateLetter();
        obj_.SaveObjectChanges();
    }
    // Reached only when both saves and the copy went through.
    if (hooks_.showCalculationTab) hooks_.showCalculationTab();
}

bool AnalogSelection::CopyAnalogElements()
{
    Dataset& list = obj_.Obj_Params_DSet;
    Dataset& letters = obj_.Obj_Main_DSet;
    // Nothing is copied without a current analog and a current letter.
    if (!list.isOpen() || list.isEmpty() || !letters.isOpen() || letters.isEmpty()) return false;
    const RowView candidate = list.currentRow();
    QVariantMap params{
        {QStringLiteral("TYPE_ANALOG"), candidate.value(kType)},
        {QStringLiteral("CODE_ANALOG"), candidate.value(kObjCode)},
        {QStringLiteral("OBJ_SUB_CODE_WORK"), letters.value(QStringLiteral("OBJ_SUB_CODE"))},
        {QStringLiteral("OBJ_CODE_WORK"), letters.value(QStringLiteral("ID_OBJ"))},
        {QStringLiteral("NUMBER_SECTOR"), optionalInt(candidate.value(QStringLiteral("SECTOR_NUMBER"))).value_or(0)},
        {QStringLiteral("WEAR_PERC"), letters.value(QStringLiteral("WEAR_PERCENTAGE"))},
    };
    // Every runner-up parameter starts at 0, so COPY_ANALOG gets all four slots even when fewer
    // runners-up are found.
    for (const char* prefix : {"A_C_", "A_S_C_", "VOL_", "DEL_"})
        for (int k = 2; k <= 5; ++k) params.insert(QString::fromLatin1(prefix) + QString::number(k), 0);

    // The runners-up: the list in its order and filter, without the chosen one.
    std::vector<std::string> codes;
    // Codes are taken in the list's current order and filter, so the runners-up follow what the
    // appraiser sees.
    for (int i = 0; i < list.recordCount(); ++i) codes.push_back(codeOf(list.rowAt(i)).toStdString());
    const std::vector<std::size_t> runnersUp = RunnersUp(codes, codeOf(candidate).toStdString());
    // Slots are numbered from 2 in RunnersUp's order; the chosen analog itself goes in TYPE_ANALOG
    // and CODE_ANALOG.
    int slot = 2;
    for (std::size_t index : runnersUp) {
        const RowView row = list.rowAt(static_cast<int>(index));
        const QString k = QString::number(slot++);
        params.insert(QStringLiteral("A_C_") + k, row.value(kObjCode));
        params.insert(QStringLiteral("A_S_C_") + k, row.value(QStringLiteral("OBJ_SUB_CODE")));
        params.insert(QStringLiteral("VOL_") + k, row.value(QStringLiteral("C_VOLUME")));
        params.insert(QStringLiteral("DEL_") + k, row.value(kDeltaV));
    }
    db::Tdata_znt_form& znt = obj_.znt();
    try {
        // The procedure runs in its own unit of work on the connection's transaction and is
        // committed only when execute succeeds.
        dataset::UnitOfWork work(znt.transaction());
        work.execute(QStringLiteral("execute procedure COPY_ANALOG(:TYPE_ANALOG, :CODE_ANALOG, :OBJ_SUB_CODE_WORK, "
                                   ":OBJ_CODE_WORK, :NUMBER_SECTOR, :WEAR_PERC, :A_C_2, :A_C_3, :A_C_4, :A_C_5, "
                                   ":A_S_C_2, :A_S_C_3, :A_S_C_4, :A_S_C_5, :VOL_2, :VOL_3, :VOL_4, :VOL_5, "
                                   ":DEL_2, :DEL_3, :DEL_4, :DEL_5)"),
                     fb::Params(params));
        work.commit();
    } catch (const std::exception& e) {
        // Any exception from the procedure or the commit is shown as the translated post error,
        // and nothing after it runs.
        stop(db::translatePostError(e));
        return false;
    }
    // The connection's ApplyChanges: the edited object's changes and the commit.
    if (obj_.SaveObjectChanges()) znt.SetChangesPending(obj_.hasPendingChanges());
    // The letter's details are re-read after the copy whether or not the save went through.
    obj_.refreshLetterDetails();
    return true;
}

} // namespace valuation
