/*
 * Tdata_ndi_form owns a fixed set of read-only datasets, one per reference view or table, and
 * binds all of them to the transaction of the znt form it is given. The constructor creates the
 * datasets, labels their fields, and ties scroll and refresh events of the main list and the
 * dictionary groups to handlers. OpenDataBaseNdi links the detail lists to the main list, opens
 * the lists in a fixed order and then shows the current analog. BeginValuationUse and
 * EndValuationUse move the element lists to a caller's candidate list and back. Each shown analog
 * is rebuilt into analogView_ from group weights and the volume and cost tables, then announced
 * with analogShown.
 */
#include "reference/data/DataNdi.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/MessageService.h"
#include "reference/rules/AnalogCode.h"
#include "reference/rules/DictionaryFilter.h"

#include <exception>
#include <utility>

namespace reference {
namespace {

using dataset::Dataset;

// Every dataset is made read-only with its SQL set up front. The form passes itself as owner, and
// its destructor is defaulted, so no dataset is deleted here by hand.
Dataset* newDataset(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new Dataset(QString::fromLatin1(name), owner);
    ds->setCommand(sql);
    ds->setReadOnly(true);
    return ds;
}

// The relation name is appended to the SQL unquoted, so only the fixed literals used in this file
// should be passed.
QString selectAll(const char* relation)
{
    return QStringLiteral("select * from ") + QString::fromLatin1(relation);
}

// Dictionary groups are the codes that are multiples of 1000. The split is
// made by the server with exact arithmetic on whole numbers held in doubles.
const QString kDictionaryGroupsSql = QStringLiteral(
    "select * from NDI_VIEW_ELEMENTS_DICT where CONSTR_CODE - 1000 * FLOOR(CONSTR_CODE / 1000) = 0");
// The complement of the group query. For example, 3000 leaves 3000 - 1000 * 3 = 0 and is a group,
// while 3017 leaves 17 and is an element.
const QString kDictionaryElementsSql = QStringLiteral(
    "select * from NDI_VIEW_ELEMENTS_DICT where CONSTR_CODE - 1000 * FLOOR(CONSTR_CODE / 1000) <> 0");

// A semicolon-separated field list used as the main list's key, as both sides of every master link
// and as the usual sort order.
const QString kAnalogKey = QStringLiteral("OBJ_TYPE;OBJ_CODE");

using Captions = std::initializer_list<std::pair<const char*, const char*>>;

// The field names are Latin-1 literals, while the captions are decoded as UTF-8 because they hold
// Cyrillic text.
void label(Dataset* ds, Captions captions)
{
    for (const auto& [field, caption] : captions)
        ds->declareField(QString::fromLatin1(field)).setLabel(QString::fromUtf8(caption));
}

// Shared by every list in groups_, so all element groups show the same column captions.
const Captions kElementCaptions = {
    {"OBJ_TYPE", "Тип"},
    {"OBJ_CODE", "Код аналога"},
    {"CODE", "Код"},
    {"CONSTR_CODE", "ID"},
    {"NAME_FULL", "Характеристика повна"},
    {"NAME_SHORT", "Характеристика скорочена"},
    {"PRICE", "Ціна"},
    {"PERCENTAGE", "Питома вага"},
    {"PERCENTAGE_S1", "Питома вага сетор 1"},
    {"PERCENTAGE_S2", "Питома вага сетор 2"},
    {"PERCENTAGE_S3", "Питома вага сетор 3"},
    {"PERCENTAGE_S4", "Питома вага сетор 4"},
};

// Applied to each of the three parameter lists (tbl3, tbl3_a, tbl3other).
const Captions kParamsCaptions = {
    {"OBJ_TYPE", "Тип"},
    {"OBJ_CODE", "Код"},
    {"OBJ_SUB_CODE", "Дод. код"},
    {"NAME_FULL", "Повна назва"},
    {"NAME_SHORT", "Скорочена назва"},
    {"COMMENTS_FULL", "Матеріал стін"},
    {"COMMENTS_SHORT", "Матеріал стін"},
    {"N", "n"},
    {"K", "k"},
    {"A", "Aa"},
    {"A_MIN", "Amin"},
    {"A_MAX", "Amax"},
    {"VOLUME", "Об'єм"},
    {"B_PRICE", "Вартість"},
    {"T_TYPE", "Тип розрахунку"},
    {"MEASUREMENT_NAME_FULL", "Одиниця виміру"},
    {"MEASUREMENT_NAME_SHORT", "Од. виміру"},
};

// Applied to the four simple classifier lists: types, measurement units, additionals dictionary
// and materials.
const Captions kClassifierCaptions = {
    {"CODE", "Код"},
    {"NAME_FULL", "Назва повна"},
    {"NAME_SHORT", "Назва скорочена"},
};

} // namespace

// Each dataset gets its query here and never changes it. Only the two dictionary lists use a
// filtered query rather than a plain select of a whole relation.
Tdata_ndi_form::Tdata_ndi_form(db::Tdata_znt_form& znt, QObject* parent)
    : QObject(parent),
      Main_DataSet(newDataset(this, "Main_DataSet", selectAll("NDI_MAIN_VIEW"))),
      NDI_Found_DSet(newDataset(this, "NDI_Found_DSet", selectAll("NDI_VIEW_FOUND"))),
      NDI_Wall_DSet(newDataset(this, "NDI_Wall_DSet", selectAll("NDI_VIEW_WALL"))),
      NDI_Part_DSet(newDataset(this, "NDI_Part_DSet", selectAll("NDI_VIEW_PART"))),
      NDI_Overlaps_DSet(newDataset(this, "NDI_Overlaps_DSet", selectAll("NDI_VIEW_OVERLAP"))),
      NDI_Floors_DSet(newDataset(this, "NDI_Floors_DSet", selectAll("NDI_VIEW_FLOOR"))),
      NDI_Roof_DSet(newDataset(this, "NDI_Roof_DSet", selectAll("NDI_VIEW_ROOF"))),
      NDI_Wnd_DSet(newDataset(this, "NDI_Wnd_DSet", selectAll("NDI_VIEW_WND"))),
      NDI_Doors_DSet(newDataset(this, "NDI_Doors_DSet", selectAll("NDI_VIEW_DOOR"))),
      NDI_Enge_DSet(newDataset(this, "NDI_Enge_DSet", selectAll("NDI_VIEW_ENGE"))),
      NDI_Decor_Ext_DSet(newDataset(this, "NDI_Decor_Ext_DSet", selectAll("NDI_VIEW_DECOR_EXT"))),
      NDI_Decor_Int_DSet(newDataset(this, "NDI_Decor_Int_DSet", selectAll("NDI_VIEW_DECOR_INT"))),
      NDI_Elem_DSet(newDataset(this, "NDI_Elem_DSet", selectAll("NDI_VIEW_ELEM"))),
      NDI_Adds_Eng(newDataset(this, "NDI_Adds_Eng", selectAll("NDI_VIEW_ADDS_ENG"))),
      Notes_DataSet(newDataset(this, "Notes_DataSet", selectAll("NDI_VIEW_NOTES"))),
      Additionals_DataSet(newDataset(this, "Additionals_DataSet", selectAll("NDI_VIEW_ADDITIONALS"))),
      V_Type1_DataSet(newDataset(this, "V_Type1_DataSet", selectAll("V_TABLE_TYPE1"))),
      V_Type2_DataSet(newDataset(this, "V_Type2_DataSet", selectAll("V_TABLE_TYPE2"))),
      P_Type1_DataSet(newDataset(this, "P_Type1_DataSet", selectAll("P_TABLE_TYPE1"))),
      P_Type2_DataSet(newDataset(this, "P_Type2_DataSet", selectAll("P_TABLE_TYPE2"))),
      NDI_DataSet_GoldS(newDataset(this, "NDI_DataSet_GoldS", selectAll("GOLDEN_SQUAD"))),
      Elements_Dictionary_Group_DataSet(newDataset(this, "Elements_Dictionary_Group_DataSet", kDictionaryGroupsSql)),
      Elements_Dictionary_DataSet(newDataset(this, "Elements_Dictionary_DataSet", kDictionaryElementsSql)),
      NDI_DataSet_tbl3(newDataset(this, "NDI_DataSet_tbl3", selectAll("NDI_VIEW_PARAMS_1"))),
      NDI_DataSet_tbl3_a(newDataset(this, "NDI_DataSet_tbl3_a", selectAll("NDI_VIEW_PARAMS_2"))),
      NDI_DataSet_tbl3other(newDataset(this, "NDI_DataSet_tbl3other", selectAll("NDI_VIEW_PARAMS_3"))),
      Types_DataSet(newDataset(this, "Types_DataSet", selectAll("TYPES"))),
      Measurement_Units_DataSet(newDataset(this, "Measurement_Units_DataSet", selectAll("MEASUREMENT_UNITS"))),
      Additionals_Dictionary_DataSet(newDataset(this, "Additionals_Dictionary_DataSet", selectAll("ADDITIONALS_DICTIONARY"))),
      NDI_Seismicity_DataSet(newDataset(this, "NDI_Seismicity_DataSet", selectAll("SEISMICITY"))),
      NDI_Devaluation_DataSet(newDataset(this, "NDI_Devaluation_DataSet", selectAll("DEVALUATION"))),
      NDI_Materials_DataSet(newDataset(this, "NDI_Materials_DataSet", selectAll("MATERIALS"))),
      NDI_Facing_DSet(newDataset(this, "NDI_Facing_DSet", selectAll("FACING"))),
      Mode_Building_DataSet(newDataset(this, "Mode_Building_DataSet", selectAll("TYPE_BUILDING"))),
      znt_(znt)
{
    // The full list drives transaction binding, lookup by name and closing after a failed opening.
    // A dataset left out of it would be missed by all three.
    all_ = {Main_DataSet, NDI_Found_DSet, NDI_Wall_DSet, NDI_Part_DSet, NDI_Overlaps_DSet, NDI_Floors_DSet,
            NDI_Roof_DSet, NDI_Wnd_DSet, NDI_Doors_DSet, NDI_Enge_DSet, NDI_Decor_Ext_DSet, NDI_Decor_Int_DSet,
            NDI_Elem_DSet, NDI_Adds_Eng, Notes_DataSet, Additionals_DataSet, V_Type1_DataSet, V_Type2_DataSet,
            P_Type1_DataSet, P_Type2_DataSet, NDI_DataSet_GoldS, Elements_Dictionary_Group_DataSet,
            Elements_Dictionary_DataSet, NDI_DataSet_tbl3, NDI_DataSet_tbl3_a, NDI_DataSet_tbl3other,
            Types_DataSet, Measurement_Units_DataSet, Additionals_Dictionary_DataSet, NDI_Seismicity_DataSet,
            NDI_Devaluation_DataSet, NDI_Materials_DataSet, NDI_Facing_DSet, Mode_Building_DataSet};
    // A list's position in groups_ is its index into GroupWeights and into elementGroupNames.
    // currentGroupWeights reads groups_[g] for every g below kElementGroupCount, so this vector
    // must hold at least that many entries.
    groups_ = {NDI_Found_DSet, NDI_Wall_DSet, NDI_Part_DSet, NDI_Overlaps_DSet, NDI_Floors_DSet, NDI_Roof_DSet,
               NDI_Wnd_DSet, NDI_Doors_DSet, NDI_Enge_DSet, NDI_Decor_Ext_DSet, NDI_Decor_Int_DSet, NDI_Elem_DSet,
               NDI_Adds_Eng};

    // znt_ is held by reference, and every dataset uses its transaction, so the znt form must
    // outlive this one.
    for (Dataset* ds : all_)
        ds->setTransaction(&znt_.transaction());
    declareFields();

    Main_DataSet->setKeyFields(kAnalogKey);
    // afterScrollOn_ is set only by SetLinks for the reference pane and is cleared by openInOrder
    // while the main list opens. Scrolls in the valuation mode therefore do not rebuild the analog
    // view.
    Main_DataSet->on(dataset::Event::AfterScroll, [this](Dataset&) {
        if (afterScrollOn_)
            Main_DataSetAfterScroll();
    });
    // A refresh keeps the current row without a scroll; the pane still has
    // to show what the rows read again say.
    Main_DataSet->on(dataset::Event::AfterRefresh, [this](Dataset&) {
        if (afterScrollOn_)
            Main_DataSetAfterScroll();
    });
    // Both moving to another group and re-reading the groups refilter the element dictionary to
    // the current group's codes.
    Elements_Dictionary_Group_DataSet->on(dataset::Event::AfterScroll,
                                          [this](Dataset&) { Elements_Dictionary_Group_DataSetAfterScroll(); });
    Elements_Dictionary_Group_DataSet->on(dataset::Event::AfterRefresh,
                                          [this](Dataset&) { Elements_Dictionary_Group_DataSetAfterScroll(); });
}

Tdata_ndi_form::~Tdata_ndi_form() = default;

void Tdata_ndi_form::declareFields()
{
    // CODE is not read from the server. It is computed for each row from the type, code and
    // sub-code by analogCodeText.
    Main_DataSet->addCalculatedField(
                    QStringLiteral("CODE"), dataset::FieldType::String,
                    [](const dataset::RowView& row) {
                        return QVariant(analogCodeText(row.value(QStringLiteral("OBJ_TYPE")),
                                                       row.value(QStringLiteral("OBJ_CODE")),
                                                       row.value(QStringLiteral("OBJ_SUB_CODE"))));
                    },
                    40)
        .setLabel(QStringLiteral("Код"));
    label(Main_DataSet, {
                            {"OBJ_TYPE", "Тип"},
                            {"OBJ_CODE", "Код"},
                            {"OBJ_SUB_CODE", "Дод. код"},
                            {"NAME_FULL", "Повна назва"},
                            {"NAME_SHORT", "Скорочена назва"},
                            {"PRICE", "Вартість за одиницю"},
                            {"VOLUME", "Об'єм"},
                            {"PERIMETER", "Периметр"},
                            {"AREA", "Площа основи"},
                            {"FLOORS_NUMBER", "Приведена кількість поверхів"},
                            {"HEIGHT", "Розрахункова висота поверху"},
                            {"PERIMETER_TO_AREA", "Відношення периметру до площі"},
                            {"MEASUREMENT_NAME_FULL", "Одиниця виміру для ціни"},
                            {"MEASUREMENT_NAME_SHORT", "Од. виміру для ціни"},
                        });
    // Every element group gets the same captions, since they share one column layout.
    for (Dataset* group : groups_)
        label(group, kElementCaptions);
    label(Notes_DataSet, {
                             {"CODE", "Код"},
                             {"CONSTR_CODE", "ID"},
                             {"NAME_FULL", "Характеристика повна"},
                             {"NAME_SHORT", "Характеристика скорочена"},
                             {"PERCENTAGE", "Питома вага"},
                         });
    label(Additionals_DataSet, {
                                   {"CODE_ADDITION", "Код"},
                                   {"NAME_FULL", "Повна назва"},
                                   {"NAME_SHORT", "Скорочена назва"},
                                   {"VOLUME", "Об'єм"},
                                   {"PERIMETER", "Периметр"},
                                   {"AREA", "Площа основи"},
                                   {"FLOORS_NUMBER", "Приведена кількість поверхів"},
                                   {"HEIGHT", "Розрахункова висота поверху"},
                                   {"PERIMETER_TO_AREA", "Відношення периметру до площі"},
                               });
    // The group and element lists of the dictionary come from the same view, so they share one
    // caption set.
    const Captions dictionary = {
        {"CONSTR_CODE", "ID"},
        {"CODE", "Код"},
        {"PRICE_MIN", "Вартість"},
        {"PRICE_MAX", "Вартість макс."},
        {"NAME_FULL", "Назва повна"},
        {"NAME_SHORT", "Назва скорочена"},
        {"MEASUREMENT_NAME_FULL", "Одиниця виміру"},
        {"MEASUREMENT_NAME_SHORT", "Од. виміру"},
        {"MATERIALS_NAME_FULL", "Матеріал"},
        {"MATERIALS_NAME_SHORT", "Матеріал скорочено"},
    };
    label(Elements_Dictionary_Group_DataSet, dictionary);
    label(Elements_Dictionary_DataSet, dictionary);
    label(NDI_DataSet_tbl3, kParamsCaptions);
    label(NDI_DataSet_tbl3_a, kParamsCaptions);
    label(NDI_DataSet_tbl3other, kParamsCaptions);
    for (Dataset* ds : {Types_DataSet, Measurement_Units_DataSet, Additionals_Dictionary_DataSet, NDI_Materials_DataSet})
        label(ds, kClassifierCaptions);
    label(NDI_Facing_DSet, {{"CODE", "Код"}, {"PRICE", "Ціна"}, {"NAME_FULL", "Назва повна"}, {"NAME_SHORT", "Назва скорочена"}});
    label(Mode_Building_DataSet, {{"CODE", "Код"}, {"NAME", "Вид будівлі"}});
    label(NDI_Seismicity_DataSet, {
                                      {"CODE", "Код"},
                                      {"NAME", "Опис"},
                                      {"SEISMICITY_6", "6 балів"},
                                      {"SEISMICITY_7", "7 балів"},
                                      {"SEISMICITY_8", "8 балів"},
                                  });
    label(NDI_Devaluation_DataSet, {
                                       {"CODE", "Код"},
                                       {"NAME", "Опис періода вводу об'єкта в експлуатацію"},
                                       {"KOEFF", "Коефіцієнт"},
                                       {"MIN_YEAR", "Початок періоду"},
                                       {"MAX_YEAR", "Кінець періоду"},
                                   });
    // With devaluation on, the coefficient cell shows the row's NAME, five spaces, then the
    // formatted number. For example, NAME "X" and 0.8 give "X     0.8". SetDeval invalidates the
    // calculated values so that open grids show the switch.
    NDI_Devaluation_DataSet->field(QStringLiteral("KOEFF"))
        .setDisplayFunction([this](const dataset::Field& f, const dataset::RowView& row) {
            const QString number = f.formatValue(row.value(f));
            if (!devalOn_)
                return number;
            return row.asString(QStringLiteral("NAME")) + QStringLiteral("     ") + number;
        });
}

// ---- Opening and closing -------------------------------------------------

void Tdata_ndi_form::applyOrders()
{
    // Only the sort orders are set here. Opening and links are handled by openInOrder and
    // SetLinks.
    Main_DataSet->setOrder(dataset::orderBy(kAnalogKey));
    for (Dataset* group : groups_)
        group->setOrder(dataset::orderBy(kAnalogKey));
    Notes_DataSet->setOrder(dataset::orderBy(QStringLiteral("OBJ_TYPE;OBJ_CODE;CONSTR_CODE")));
    Additionals_DataSet->setOrder(dataset::orderBy(QStringLiteral("OBJ_TYPE;OBJ_CODE;CODE_ADDITION")));
    for (Dataset* table : {V_Type1_DataSet, V_Type2_DataSet, P_Type1_DataSet, P_Type2_DataSet})
        table->setOrder(dataset::orderBy(QStringLiteral("OBJ_TYPE;OBJ_CODE;TITLE")));
    NDI_DataSet_GoldS->setOrder(dataset::orderBy(kAnalogKey));
    Elements_Dictionary_Group_DataSet->setOrder(dataset::orderBy(QStringLiteral("CONSTR_CODE")));
    Elements_Dictionary_DataSet->setOrder(dataset::orderBy(QStringLiteral("CONSTR_CODE")));
    NDI_DataSet_tbl3->setOrder(dataset::orderBy(QStringLiteral("OBJ_TYPE;OBJ_CODE;OBJ_SUB_CODE")));
    NDI_DataSet_tbl3_a->setOrder(dataset::orderBy(kAnalogKey));
    NDI_DataSet_tbl3other->setOrder(dataset::orderBy(kAnalogKey));
    for (Dataset* ds : {Types_DataSet, Measurement_Units_DataSet, Additionals_Dictionary_DataSet, NDI_Seismicity_DataSet,
                        NDI_Devaluation_DataSet, NDI_Materials_DataSet, NDI_Facing_DSet, Mode_Building_DataSet})
        ds->setOrder(dataset::orderBy(QStringLiteral("CODE")));
}

// Sets the orders and then tells listeners. OpenDataBaseNdi does not call it, so callers arrange
// their own order of the two calls.
void Tdata_ndi_form::PrepareTables()
{
    applyOrders();
    emit tablesPrepared();
}

// Names are compared case-insensitively against all_. The first match wins, and nullptr comes back
// when no dataset has that name.
dataset::Dataset* Tdata_ndi_form::datasetByName(const QString& name) const
{
    for (Dataset* ds : all_)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void Tdata_ndi_form::openInOrder()
{
    // Types and measurement units open before the main list and the lists that follow.
    Types_DataSet->open();
    Measurement_Units_DataSet->open();
    {
        // The after-scroll action waits until the details are open too.
        const bool wasOn = std::exchange(afterScrollOn_, false);
        Main_DataSet->open();
        afterScrollOn_ = wasOn;
    }
    Additionals_Dictionary_DataSet->open();
    Additionals_DataSet->open();
    Elements_Dictionary_DataSet->open();
    Elements_Dictionary_Group_DataSet->open();
    NDI_DataSet_tbl3->open();
    NDI_DataSet_tbl3_a->open();
    NDI_DataSet_tbl3other->open();
    NDI_Seismicity_DataSet->open();
    NDI_Devaluation_DataSet->open();
    NDI_Materials_DataSet->open();
    NDI_Facing_DSet->open();
}

// SetLinks(true) comes first so that the details follow the main list once it opens. The explicit
// Main_DataSetAfterScroll makes up for the scroll that was suppressed during opening. On any
// std::exception, every list is closed, the failure is reported and false is returned.
bool Tdata_ndi_form::OpenDataBaseNdi()
{
    try {
        SetLinks(true);
        openInOrder();
        Main_DataSetAfterScroll();
        return true;
    } catch (const std::exception& e) {
        closeQuietly();
        znt_.reportReadFailure(e, kOpenErrorText);
        return false;
    }
}

void Tdata_ndi_form::closeQuietly()
{
    // Each close is tried on its own, so one failing list does not keep the rest open.
    for (Dataset* ds : all_) {
        try {
            ds->close();
        } catch (const std::exception&) {
            // Only after a failed opening, which is reported; the lists that
            // do close should not stay open because one of them would not.
        }
    }
}

void Tdata_ndi_form::CloseBaseNdi()
{
    // The orders stay: they are set once per opening of the database and
    // the next stay in the pane shows the lists in the same order.
    try {
        // These are the same fourteen lists that openInOrder opens, in the same order. The first
        // failing close ends the loop and shows a stop message, and the lists after it are not
        // closed.
        for (Dataset* ds : {Types_DataSet, Measurement_Units_DataSet, Main_DataSet, Additionals_Dictionary_DataSet,
                            Additionals_DataSet, Elements_Dictionary_DataSet, Elements_Dictionary_Group_DataSet,
                            NDI_DataSet_tbl3, NDI_DataSet_tbl3_a, NDI_DataSet_tbl3other, NDI_Seismicity_DataSet,
                            NDI_Devaluation_DataSet, NDI_Materials_DataSet, NDI_Facing_DSet})
            ds->close();
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, kCloseErrorText);
    }
}

// ---- Links -----------------------------------------------------------------

void Tdata_ndi_form::linkDetail(Dataset* detail, Dataset* master)
{
    // A null master removes the link, and the detail then stands on its own.
    if (!master) {
        detail->clearMaster();
        return;
    }
    detail->setMaster(master, kAnalogKey, kAnalogKey, dataset::MasterMode::LocalRange);
    // A master that is already open does not open a detail linked later.
    if (master->isOpen() && !detail->isOpen())
        detail->open();
}

// In the reference pane, the element groups, notes and additionals follow the main list. Otherwise
// they follow valuationMaster_, which keeps the last non-null candidate list given, so
// SetLinks(false) without one reuses it. The analog tables follow the main list only in the
// reference pane and are unlinked otherwise.
void Tdata_ndi_form::SetLinks(bool referencePane, Dataset* analogCandidates)
{
    referencePaneLinks_ = referencePane;
    if (!referencePane && analogCandidates)
        valuationMaster_ = analogCandidates;
    Dataset* elementsMaster = referencePane ? Main_DataSet : valuationMaster_;
    for (Dataset* group : groups_)
        linkDetail(group, elementsMaster);
    linkDetail(Notes_DataSet, elementsMaster);
    linkDetail(Additionals_DataSet, elementsMaster);
    for (Dataset* table : {V_Type1_DataSet, V_Type2_DataSet, P_Type1_DataSet, P_Type2_DataSet, NDI_DataSet_GoldS})
        linkDetail(table, referencePane ? Main_DataSet : nullptr);
    afterScrollOn_ = referencePane;
}

void Tdata_ndi_form::OpenAnalogTables()
{
    // Opens the volume, cost and golden-square tables with whatever links SetLinks last gave them.
    for (Dataset* table : {V_Type1_DataSet, V_Type2_DataSet, P_Type1_DataSet, P_Type2_DataSet, NDI_DataSet_GoldS})
        table->open();
}

void Tdata_ndi_form::CloseAnalogTables()
{
    for (Dataset* table : {V_Type1_DataSet, V_Type2_DataSet, P_Type1_DataSet, P_Type2_DataSet, NDI_DataSet_GoldS})
        table->close();
}

void Tdata_ndi_form::BeginValuationUse(Dataset* analogCandidates)
{
    // Relinking comes before opening, so the analog tables open unlinked from the main list.
    // Devaluation display is switched on last.
    SetLinks(false, analogCandidates);
    OpenAnalogTables();
    SetDeval(true);
}

void Tdata_ndi_form::EndValuationUse()
{
    // Undoes BeginValuationUse in reverse order. SetLinks(true) relinks the lists to the main list
    // and turns the after-scroll action back on.
    CloseAnalogTables();
    SetDeval(false);
    SetLinks(true);
}

void Tdata_ndi_form::SetDeval(bool on)
{
    // An unchanged value returns early, so there is neither recalculation nor a signal.
    if (devalOn_ == on)
        return;
    devalOn_ = on;
    NDI_Devaluation_DataSet->invalidateCalculated();
    emit devalChanged(on);
}

// ---- The current analog ----------------------------------------------------

GroupWeights Tdata_ndi_form::currentGroupWeights() const
{
    // The weights start zeroed, so a closed group reports 0. An open group sums PERCENTAGE over
    // the rows it holds at that moment, which its master link limits to the current analog.
    GroupWeights weights{};
    for (int g = 0; g < kElementGroupCount; ++g) {
        const Dataset* group = groups_[static_cast<std::size_t>(g)];
        if (!group->isOpen())
            continue;
        WeightSum sum;
        for (int i = 0; i < group->recordCount(); ++i)
            sum.add(group->rowAt(i).value(QStringLiteral("PERCENTAGE")));
        weights[static_cast<std::size_t>(g)] = sum.value();
    }
    return weights;
}

namespace {

// The rows the table shows now, from TITLE on (every field after OBJ_TYPE
// and OBJ_CODE, in the order of the query).
std::vector<PsTableRow> tableRows(const Dataset& table)
{
    // The columns are the data fields that come after OBJ_CODE, and calculated fields are skipped.
    // For example, OBJ_TYPE, OBJ_CODE, TITLE, C1 yields TITLE and C1. Without an OBJ_CODE field no
    // column is taken, and each row is an empty vector.
    std::vector<const dataset::Field*> columns;
    bool afterKey = false;
    for (const dataset::Field* f : table.fields()) {
        if (f->kind() != dataset::Field::Kind::Data)
            continue;
        if (afterKey)
            columns.push_back(f);
        else if (f->name().compare(QStringLiteral("OBJ_CODE"), Qt::CaseInsensitive) == 0)
            afterKey = true;
    }
    std::vector<PsTableRow> rows;
    rows.reserve(static_cast<std::size_t>(table.recordCount()));
    for (int i = 0; i < table.recordCount(); ++i) {
        const dataset::RowView row = table.rowAt(i);
        PsTableRow values;
        values.reserve(columns.size());
        for (const dataset::Field* f : columns) {
            const QVariant v = row.value(*f);
            values.push_back(dataset::isNullValue(v) ? std::nullopt : std::optional<double>(v.toDouble()));
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

} // namespace

std::optional<GoldenSquare> Tdata_ndi_form::goldenSquareOfAnalog() const
{
    const Dataset* golden = NDI_DataSet_GoldS;
    // A square is returned only when exactly one golden row is open and all four corner fields are
    // filled. Any other case yields no square.
    if (!golden->isOpen() || golden->recordCount() != 1)
        return std::nullopt;
    const dataset::RowView row = golden->rowAt(0);
    for (const char* name : {"X1", "Y1", "X2", "Y2"})
        if (row.isNull(QString::fromLatin1(name)))
            return std::nullopt;
    return GoldenSquare{int(row.asInt(QStringLiteral("X1"))), int(row.asInt(QStringLiteral("Y1"))),
                        int(row.asInt(QStringLiteral("X2"))), int(row.asInt(QStringLiteral("Y2")))};
}

std::optional<PsGridData> Tdata_ndi_form::gridFrom(Dataset* type1, Dataset* type2, PsGridKind kind) const
{
    // The first table is preferred whenever it is open and has rows. The second is used only as a
    // fallback, and with neither there is no grid.
    Dataset* table = nullptr;
    if (type1->isOpen() && !type1->isEmpty())
        table = type1;
    else if (type2->isOpen() && !type2->isEmpty())
        table = type2;
    if (!table)
        return std::nullopt;
    // Only cost grids take the golden square. Volume grids are built without one.
    const auto golden = kind == PsGridKind::Cost ? goldenSquareOfAnalog() : std::nullopt;
    return makePsGrid(tableRows(*table), kind, golden);
}

void Tdata_ndi_form::Main_DataSetAfterScroll()
{
    // A fresh view is filled completely and then moved in, so listeners to analogShown never see a
    // half-built analogView_.
    AnalogView view;
    view.weights = currentGroupWeights();
    const auto& names = elementGroupNames();
    for (std::size_t g = 0; g < names.size(); ++g)
        view.captions[g] = groupCaption(names[g], view.weights[g]);
    view.volumeGrid = gridFrom(V_Type1_DataSet, V_Type2_DataSet, PsGridKind::Volume);
    view.costGrid = gridFrom(P_Type1_DataSet, P_Type2_DataSet, PsGridKind::Cost);
    analogView_ = std::move(view);
    emit analogShown();
}

// ---- Sections ----------------------------------------------------------------

void Tdata_ndi_form::setSectionChoice(const SectionChoice& choice)
{
    // The lambda captures the choice by value, so later changes to sectionChoice_ do not alter a
    // filter already set.
    sectionChoice_ = choice;
    if (choice.all) {
        Main_DataSet->clearFilter();
    } else {
        Main_DataSet->setFilter([choice](const dataset::RowView& row) {
            return choice.accepts(int(row.asInt(QStringLiteral("OBJ_TYPE"))));
        });
    }
    emit sectionChoiceChanged();
}

std::vector<Section> Tdata_ndi_form::sections() const
{
    std::vector<Section> out;
    // Sections are listed in the order of Types_DataSet's rows, as a code with its full name.
    for (int i = 0; i < Types_DataSet->recordCount(); ++i) {
        const dataset::RowView row = Types_DataSet->rowAt(i);
        out.push_back({int(row.asInt(QStringLiteral("CODE"))), row.asString(QStringLiteral("NAME_FULL"))});
    }
    return out;
}

// ---- Dictionary --------------------------------------------------------------

void Tdata_ndi_form::Elements_Dictionary_Group_DataSetAfterScroll()
{
    Dataset* groups = Elements_Dictionary_Group_DataSet;
    // With no groups open, or none present, the element list's filter is left as it is.
    if (!groups->isOpen() || groups->isEmpty())
        return;
    // The current group's CONSTR_CODE is mapped to the range of element codes in that group. The
    // filter then keeps only elements whose CONSTR_CODE lies in that range.
    const auto range = groupElementRange(groups->value(QStringLiteral("CONSTR_CODE")).toDouble());
    if (!range)
        return; // the element list keeps the filter it had
    const CodeRange r = *range;
    Elements_Dictionary_DataSet->setFilter([r](const dataset::RowView& row) {
        return r.contains(row.asDouble(QStringLiteral("CONSTR_CODE")));
    });
}

} // namespace reference
