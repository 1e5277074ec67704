// The object data module: datasets and their set-up, opening, locking,
// saving, cancelling and leaving the pages of the edited object. The
// recalculation reactions are in DataObjCalc.cpp.

#include "valuation/data/DataObj.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/StatusProgressBar.h"
#include "reference/data/DataNdi.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/field_rules.h"
#include "valuation/rules/letter_calculation.h"

#include <QTabWidget>

namespace valuation {
namespace {

using dataset::Dataset;
using dataset::Event;
using dataset::Field;

// Views of the thirteen element groups, in group order.
const char* const kGroupViews[kElementGroups] = {
    "OBJ_ELEMS_FOUND", "OBJ_ELEMS_WALL", "OBJ_ELEMS_PART", "OBJ_ELEMS_OVERLAP", "OBJ_ELEMS_FLOOR",
    "OBJ_ELEMS_ROOF", "OBJ_ELEMS_WND", "OBJ_ELEMS_DOOR", "OBJ_ELEMS_ENGE", "OBJ_ELEMS_DECOR_EXT",
    "OBJ_ELEMS_DECOR_INT", "OBJ_ELEMS_ELEM", "OBJ_ELEMS_ADDS_ENG",
};

// Shown while an object opens; Open_Object sizes the progress to kGroupSlots steps, one for each
// group slot it opens.
const QString kObjectProgressCaption = QStringLiteral("Зачекайте, відкривається об'єкт...[%d%%]");
// Property name under which each group slot's dataset keeps its index; groupIndexOf reads it back.
const char* const kTag = "tag";
const QString kDecimals4 = QStringLiteral("0.0000");
const QString kDecimals2 = QStringLiteral("0.00");
const QString kDecimals0 = QStringLiteral("0");
// Element rows are sorted by their full key, so that within a letter they follow CONSTR_CODE.
const QString kElementOrder = QStringLiteral("ID_OBJ;OBJ_SUB_CODE;CONSTR_CODE");

// A null label or format leaves that property of the field as the dataset declares it.
struct FieldSpec {
    const char* name;
    const char* label;
    const QString* format;
};

// Declares each named field (or reuses it if already declared), then applies the label and display
// format that are given.
void declare(Dataset& ds, std::initializer_list<FieldSpec> specs)
{
    for (const FieldSpec& s : specs) {
        Field& f = ds.declareField(QString::fromLatin1(s.name));
        if (s.label) f.setLabel(QString::fromUtf8(s.label));
        if (s.format) f.setDisplayFormat(*s.format);
    }
}

// Always answers true; a refused post comes out as an exception, not as false.
bool postIfEditing(Dataset& ds)
{
    if (ds.isEditing()) ds.post();
    return true;
}

void reportObjectError(const std::exception& error)
{
    widgets::messages().stop(db::kZntCaption, objectPostErrorText(error));
}

// Posts an open edit and answers whether the row is posted. A refusal that
// has been shown already (by the post-error reaction, a field's editor or a
// rule) ends in Abort; any other failure is shown here, so that none passes
// unseen.
bool postOrReport(Dataset& ds)
{
    try {
        postIfEditing(ds);
        return true;
    } catch (const dataset::Abort&) {
        return false;
    } catch (const std::exception& e) {
        reportObjectError(e);
        return false;
    }
}

} // namespace

// The order of set-up matters. groups is filled before InitElementGroups, which tags each slot.
// Fields are declared before attachReactions, which reaches some of them through field(). The
// typed checks come last, over the finished fields.
Tdata_obj_form::Tdata_obj_form(db::Tdata_znt_form& znt, sys::DefaultSettings& settings, QObject* parent)
    : QObject(parent),
      list(znt),
      Obj_Base_DSet(QStringLiteral("Obj_Base_DSet")),
      Obj_Main_DSet(QStringLiteral("Obj_Main_DSet")),
      Obj_Found_DSet(QStringLiteral("Obj_Found_DSet")),
      Obj_Wall_DSet(QStringLiteral("Obj_Wall_DSet")),
      Obj_Part_DSet(QStringLiteral("Obj_Part_DSet")),
      Obj_Overlaps_DSet(QStringLiteral("Obj_Overlaps_DSet")),
      Obj_Floors_DSet(QStringLiteral("Obj_Floors_DSet")),
      Obj_Roof_DSet(QStringLiteral("Obj_Roof_DSet")),
      Obj_Wnd_DSet(QStringLiteral("Obj_Wnd_DSet")),
      Obj_Doors_DSet(QStringLiteral("Obj_Doors_DSet")),
      Obj_Enge_DSet(QStringLiteral("Obj_Enge_DSet")),
      Obj_Decor_Ext_DSet(QStringLiteral("Obj_Decor_Ext_DSet")),
      Obj_Decor_Int_DSet(QStringLiteral("Obj_Decor_Int_DSet")),
      Obj_Elem_DSet(QStringLiteral("Obj_Elem_DSet")),
      Obj_Adds_Enge_DSet(QStringLiteral("Obj_Adds_Enge_DSet")),
      Obj_Adds_DSet(QStringLiteral("Obj_Adds_DSet")),
      Obj_Analog_DSet(QStringLiteral("Obj_Analog_DSet")),
      Obj_Params_DSet(QStringLiteral("Obj_Params_DSet")),
      znt_(znt),
      settings_(settings)
{
    // Fourteen slots: the thirteen element groups in group order, then Obj_Adds_DSet. Loops
    // bounded by kElementGroups leave the extensions out; those bounded by kGroupSlots include
    // them.
    groups = {&Obj_Found_DSet, &Obj_Wall_DSet, &Obj_Part_DSet, &Obj_Overlaps_DSet, &Obj_Floors_DSet, &Obj_Roof_DSet,
              &Obj_Wnd_DSet, &Obj_Doors_DSet, &Obj_Enge_DSet, &Obj_Decor_Ext_DSet, &Obj_Decor_Int_DSet, &Obj_Elem_DSet,
              &Obj_Adds_Enge_DSet, &Obj_Adds_DSet};
    // Every dataset of the object reads and writes through the connection module's single
    // transaction.
    for (Dataset* ds : {&Obj_Base_DSet, &Obj_Main_DSet, &Obj_Adds_DSet, &Obj_Analog_DSet, &Obj_Params_DSet})
        ds->setTransaction(&znt_.transaction());
    for (Dataset* ds : groups)
        ds->setTransaction(&znt_.transaction());
    InitElementGroups();
    setUpObject();
    setUpLetters();
    setUpElements();
    setUpParams();
    attachReactions();
    attachTypedValueChecks();
}

Tdata_obj_form::~Tdata_obj_form() = default;

// ------------------------------------------------------------------ groups

void Tdata_obj_form::InitElementGroups()
{
    // Each slot gets its index as tag and a caption; slots past the element groups get an empty
    // caption.
    for (int g = 0; g < kGroupSlots; ++g) {
        groups[static_cast<std::size_t>(g)]->setProperty(kTag, g);
        calcCaptions_[static_cast<std::size_t>(g)] = g < kElementGroups ? groupName(g) : QString();
        captionWeights_[static_cast<std::size_t>(g)].reset();
    }
    // Clears the per-group weight and wear sums, so that nothing of the previous object carries
    // over.
    GroupWeightNew.fill(0);
    GroupWeightAdd.fill(0);
    GroupWear.fill(0);
}

int Tdata_obj_form::groupIndexOf(const Dataset& ds)
{
    const QVariant tag = ds.property(kTag);
    // -1 for a dataset without the tag, such as the letters.
    return tag.isValid() ? tag.toInt() : -1;
}

const QString& Tdata_obj_form::groupName(int group)
{
    // Built once, on first use, from the rules' UTF-8 group names.
    static const std::array<QString, kElementGroups> names = [] {
        std::array<QString, kElementGroups> out;
        for (int g = 0; g < kElementGroups; ++g) {
            const std::string_view name = GroupName(g);
            out[static_cast<std::size_t>(g)] = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        return out;
    }();
    static const QString none;
    // An index outside the element groups gets a shared empty string, so the returned reference
    // stays valid.
    return IsElementGroup(group) ? names[static_cast<std::size_t>(group)] : none;
}

// ------------------------------------------------------------------ set-up

void Tdata_obj_form::setUpObject()
{
    Dataset& ds = Obj_Base_DSet;
    // :I_OBJ is set by Open_Object before the open.
    ds.setCommand(QStringLiteral("select * from OBJ_VIEW where ID_OBJ = :I_OBJ"));
    ds.setUpdateTable(QStringLiteral("OBJ_VIEW"));
    ds.setKeyFields(QStringLiteral("ID_OBJ"));
    declare(ds, {
                    {"ID_OBJ", "Ідентифікатор", &kDecimals0},
                    {"MOUNT_KOEFF", "Індекс зміни будівельно монтажних робіт", &kDecimals2},
                    {"SEISMICITY_OBJ", "Сейсмічність", nullptr},
                    {"REBUILD_PRICE_MAIN", "Вартість заміщення будинку(грн.)", &kDecimals0},
                    {"INVENT_PRICE_MAIN", "Інвентар. вартість будинку(грн.)", &kDecimals0},
                    {"REBUILD_PRICE_ALL", "Вартість заміщення(грн.)", &kDecimals0},
                    {"INVENT_PRICE_ALL", "Інвентар. вартість(грн.)", &kDecimals0},
                    {"CALCULATION_DATE", "Дата обчислення", nullptr},
                    {"USAGE_FLAG", "Статус", nullptr},
                    {"EXECUTER_CODE", "Виконавець", nullptr},
                    {"SUPERVISOR_CODE", "Перевіряючий", nullptr},
                    {"SUPERVISERS_NAME", "Перевіряючий", nullptr},
                    {"REESTR_CODE", "Реєстровий №", nullptr},
                });
    // Values outside kMinMountKoeff..kMaxMountKoeff are refused at input.
    ds.field(QStringLiteral("MOUNT_KOEFF")).setRange(kMinMountKoeff, kMaxMountKoeff);
    // The lock has its own statements (db::ObjectLock); the names beside the
    // codes come from the directories. Saving the object neither writes
    // them nor refuses the object when another workstation changed them.
    for (const char* column : {"USAGE_FLAG", "LOCK_SESSION", "LOCK_TAKEN", "LOCK_WORKSTATION", "REGION_NAME",
                               "DISTRICT_NAME", "CITY_NAME", "STREET_NAME", "EXECUTOR_NAME", "PASSWORDS", "RIGHTS_FLAG",
                               "SUPERVISERS_NAME", "SEISMICITY_NAME", "SEISMICITY_6", "SEISMICITY_7", "SEISMICITY_8"})
        ds.declareField(QString::fromLatin1(column)).setUpdatable(false);
    ds.field(QStringLiteral("USAGE_FLAG")).setDisplayFunction([](const Field& f, const dataset::RowView& row) {
        return objectbase::usageFlagText(row.value(f));
    });
}

void Tdata_obj_form::setUpLetters()
{
    Dataset& ds = Obj_Main_DSet;
    // Open_Object sets no parameter here: the Requery master link to the object row supplies
    // ID_OBJ.
    ds.setCommand(QStringLiteral("select * from  OBJECTS_VIEW where ID_OBJ = :ID_OBJ"));
    ds.setUpdateTable(QStringLiteral("OBJECTS_VIEW"));
    ds.setKeyFields(QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
    ds.setMaster(&Obj_Base_DSet, QStringLiteral("ID_OBJ"), QStringLiteral("ID_OBJ"), dataset::MasterMode::Requery);
    // Two named orders; Open_Object selects ByPurpose when the object opens.
    ds.defineOrder(QStringLiteral("ByPurpose"), dataset::orderBy(QStringLiteral("ID_OBJ;PURPOSE_CODE;OBJ_SUB_CODE")));
    ds.defineOrder(QStringLiteral("ByLetter"), dataset::orderBy(QStringLiteral("ID_OBJ;OBJ_SUB_CODE")));
    declare(ds, {
                    {"OBJ_SUB_CODE", "Літер", nullptr},
                    {"NAME_OBJECT", "Назва", nullptr},
                    {"NAME_CODE", "Код назви", nullptr},
                    {"PURPOSE_CODE", "Призначення", nullptr},
                    {"B_TYPE", "Вид будівлі", nullptr},
                    {"VOLUME", "Об'єм будівлі (м3) (*)", &kDecimals2},
                    {"PERIMETER", "Периметр будівлі (м) (*)", &kDecimals2},
                    {"AREA_FLOOR_1", "Площа основи будівлі (м2) (*)", &kDecimals2},
                    {"AREA_BASEMENT", "Площа підвалу (м2)", &kDecimals2},
                    {"AREA_FLOOR_2", "Площа 2-го поверху (м2)", &kDecimals2},
                    {"AREA_FLOOR_3", "Площа 3-го поверху (м2)", &kDecimals2},
                    {"AREA_FLOOR_4", "Площа 4-го поверху (м2)", &kDecimals2},
                    {"AREA_OTHER", "Інші площі (м2)", &kDecimals2},
                    {"AREA_GROUND_FLOOR", "Площа цокольного поверху (м2)", &kDecimals2},
                    {"AREA_GARRET", "Площа мансарди (м2)", &kDecimals2},
                    {"AREA_ALL", "Загальна площа (м2)", &kDecimals2},
                    {"BUILD_TYPE", "Спосіб здійснення робіт", nullptr},
                    {"DECORATIONS", "Рівень оздоблення споруди", nullptr},
                    {"MATERIAL_OBJ", "Тип будівлі", nullptr},
                    {"DATE_OF_BUILDING", "Рік побудови", nullptr},
                    {"DEVAL_CODE", "Період знецінення", nullptr},
                    {"FLOORS_FACT", "Фактична кількість поверхів", nullptr},
                    {"WEAR_PERCENTAGE", "% зносу", &kDecimals0},
                    {"BASEMENT_HEIGHT", "Висота фундамента з цоколем(м)", &kDecimals2},
                    {"PRICE", "Вартість м3(грн.)", &kDecimals2},
                    {"CALC_PRICE", "Вартість 1м3 з урах. поправок", &kDecimals2},
                    {"REBUILD_PRICE", "Вартість відтворення", &kDecimals0},
                    {"INVENT_PRICE", "Інвентаризаційна вартість", &kDecimals0},
                    {"CALC_KOEFF", "Узагальнений коефіцієнт", &kDecimals4},
                    {"SUM_KOEFF", "Зведений коефіціент", &kDecimals4},
                    {"PS", "Відношення P/S", &kDecimals2},
                    {"N", "Приведена кількість поверхів", &kDecimals2},
                    {"H", "Розрахункова висота будівлі", &kDecimals2},
                    {"H_F", "Розрахункова висота поверху", &kDecimals2},
                    {"K", "K", &kDecimals4},
                    {"A", "A", &kDecimals4},
                    {"ANALOG_TYPE", nullptr, nullptr},
                    {"ANALOG_CODE", nullptr, nullptr},
                    {"ANALOG_SUB_CODE", nullptr, nullptr},
                    {"ANALOG_FOR_7", nullptr, nullptr},
                    {"ELEMENTS_DICTIONARY_NAME_FULL", "Назва споруди :", nullptr},
                    {"ELEMENTS_DICTIONARY_NAME_SHORT", "Назва споруди :", nullptr},
                });
    // An empty letter is refused by the required check, not by the validator below.
    ds.field(QStringLiteral("OBJ_SUB_CODE")).setRequired(true);
    ds.field(QStringLiteral("WEAR_PERCENTAGE")).setRange(kMinWear, kMaxWear);
    // A letter with a forbidden, control or format character, or longer than
    // a letter may be, cannot be typed.
    ds.field(QStringLiteral("OBJ_SUB_CODE")).onValidate([](const Field& f, const QVariant& proposed) {
        // Null and empty letters pass here; every other problem that CheckLetterCode reports
        // refuses the typed value.
        if (dataset::isNullValue(proposed)) return;
        const QString text = proposed.toString();
        const LetterCodeProblem problem = CheckLetterCode(text.toStdString());
        if (problem != LetterCodeProblem::kNone && problem != LetterCodeProblem::kEmpty)
            throw dataset::FieldValueError(f.name(), f.label(), text, dataset::FieldValueError::Expected::Value);
    });
    // Holds the keywords chosen with the building name; an empty choice stores null.
    ds.addInternalField(QStringLiteral("KEYWORDS"), dataset::FieldType::String, 255);
    // Computed from each row as it is shown; it is never stored.
    ds.addCalculatedField(QStringLiteral("ANALOG_CODE_SUM"), dataset::FieldType::String,
                          [](const dataset::RowView& row) { return QVariant(letterAnalogCodeText(row)); })
        .setLabel(QStringLiteral("Об'єкт аналог"));
}

void Tdata_obj_form::setUpElements()
{
    // Each group holds the whole object's rows of its view and shows those of
    // the current letter: moving between letters asks nothing of the server.
    for (int g = 0; g < kElementGroups; ++g) {
        Dataset& ds = *groups[static_cast<std::size_t>(g)];
        // The same statement for each group, over that group's view in kGroupViews.
        ds.setCommand(QStringLiteral("select * from %1 where ID_OBJ = :I_OBJ").arg(QString::fromLatin1(kGroupViews[g])));
        ds.setUpdateTable(QString::fromLatin1(kGroupViews[g]));
        ds.setKeyFields(QStringLiteral("ID_OBJ;OBJ_SUB_CODE;CONSTR_CODE"));
        ds.setMaster(&Obj_Main_DSet, QStringLiteral("ID_OBJ;OBJ_SUB_CODE"), QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
        declare(ds, {
                        {"CODE", "Код", nullptr},
                        {"NAME_FULL", "Назва", nullptr},
                        {"NAME_SHORT", "Назва", nullptr},
                        {"WEAR_PERCENTAGE", "% зносу", &kDecimals0},
                        {"FACING_NAME_FULL", "Облицювання", nullptr},
                        {"FACING_NAME_SHORT", "Облицювання", nullptr},
                        {"UNITARY_PRICE", "Вартість од.(грн)", &kDecimals2},
                        {"PERCENTAGE_OLD", "Питома вага(%)", &kDecimals2},
                        {"USER_KOEFF", "Додат. коеф.", &kDecimals4},
                        {"KOEFF", "Коеф.", &kDecimals4},
                        {"PERCENTAGE_NEW", "Питома вага після поправок(%)", &kDecimals2},
                        {"PERCENTAGE_ADD", "Скориг. питома вага(%)", &kDecimals2},
                        {"WEAR_PERCENTAGE_RES", "Середній відсоток зносу(%)", &kDecimals2},
                        {"TECH_NOTES", "Опис технічного стану", nullptr},
                        {"ID_OBJ", "Ідентифікатор", nullptr},
                        {"OBJ_SUB_CODE", "Літера", nullptr},
                        {"CONSTR_CODE", "Код", nullptr},
                        {"FACING_CODE", "Код облицювання", nullptr},
                        {"FACING_PRICE", "Вартість облицювання", nullptr},
                        {"PRICE_OLD", "Вартість за аналогом (грн.)", nullptr},
                        {"PRICE_NEW", "Вартість після поправок (грн.)", nullptr},
                        {"PERC", "Змінна для розрахунуів", &kDecimals2},
                        {"UNITARY_PRICE_OLD", "Одинична вартість за аналогом (грн.)", nullptr},
                    });
        ds.field(QStringLiteral("WEAR_PERCENTAGE")).setRange(kMinWear, kMaxWear);
    }
    // Read-only: the extensions are shown per letter but never enter the unit of work, which saves
    // only the element groups, the letters and the object.
    Obj_Adds_DSet.setCommand(QStringLiteral("select * from OBJ_ADDTIONALS where ID_OBJ = :I_OBJ"));
    Obj_Adds_DSet.setReadOnly(true);
    Obj_Adds_DSet.setMaster(&Obj_Main_DSet, QStringLiteral("ID_OBJ;OBJ_SUB_CODE"), QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
    declare(Obj_Adds_DSet, {
                               {"NAME_FULL", "Назва", nullptr},
                               {"NAME_SHORT", "Назва", nullptr},
                               {"VOLUME", "Об'єм(м3)", &kDecimals2},
                               {"PERIMETER", "Периметр(м)", &kDecimals2},
                               {"AREA", "Площа(м2)", &kDecimals2},
                               {"FLOORS_NUMBER", "Кількість поверхів", nullptr},
                               {"HEIGHT", "Висота(м)", &kDecimals2},
                               {"PERIMETER_TO_AREA", "P/S", &kDecimals2},
                           });
    // The analogs are saved by object, letter, analog type and code; hasPendingChanges does not
    // count them.
    Obj_Analog_DSet.setCommand(QStringLiteral("select * from ANALOGS_ADDS where ID_OBJ = :I_OBJ"));
    Obj_Analog_DSet.setUpdateTable(QStringLiteral("ANALOGS_ADDS"));
    Obj_Analog_DSet.setKeyFields(QStringLiteral("ID_OBJ;OBJ_SUB_CODE;ANALOG_TYPE;ANALOG_CODE"));
    Obj_Analog_DSet.setMaster(&Obj_Main_DSet, QStringLiteral("ID_OBJ;OBJ_SUB_CODE"), QStringLiteral("ID_OBJ;OBJ_SUB_CODE"));
}

void Tdata_obj_form::setUpParams()
{
    Dataset& ds = Obj_Params_DSet;
    // Read-only and without parameters. The internal fields below carry the valuation's results
    // for each row; SECTOR_NUMBER is the field that AnalogTableLookup::writeSector fills.
    ds.setCommand(QStringLiteral("select * from OBJECT_PARAMETERS_VIEW"));
    ds.setReadOnly(true);
    declare(ds, {
                    {"N", "Приведена кільк. поверхів", &kDecimals4},
                    {"K", "K", &kDecimals4},
                    {"A", "A", &kDecimals4},
                    {"A_MIN", "A_min", &kDecimals4},
                    {"A_MAX", "A_max", &kDecimals4},
                });
    ds.addInternalField(QStringLiteral("C_VOLUME"), dataset::FieldType::Double).setLabel(QStringLiteral("Об'єм(м3)")).setDisplayFormat(kDecimals2);
    ds.addInternalField(QStringLiteral("C_PRICE"), dataset::FieldType::Double)
        .setLabel(QStringLiteral("Вартість одиниці (грн)"))
        .setDisplayFormat(kDecimals2);
    ds.addInternalField(QStringLiteral("DELTA_V"), dataset::FieldType::Double)
        .setLabel(QStringLiteral("Відхилення об'єму(%)"))
        .setDisplayFormat(kDecimals2);
    ds.addInternalField(QStringLiteral("SECTOR_NUMBER"), dataset::FieldType::Integer);
}

namespace {

// A code shown as the name a classifier gives it (the number while the
// classifier is not open or lacks the code).
Field::DisplayFunction classifierName(Dataset* classifier, std::function<QString()> nameField)
{
    // The name field is asked for on each display, so a change of USE_TYPE_NAME shows up without
    // setting the function again. With USE_TYPE_NAME 2, NAME_SHORT is read.
    return [classifier, nameField](const Field& f, const dataset::RowView& row) {
        const QVariant code = row.value(f);
        if (dataset::isNullValue(code)) return QString();
        if (classifier && classifier->isOpen()) {
            const QVariant name = classifier->lookup({QStringLiteral("CODE")}, {code}, nameField());
            if (!dataset::isNullValue(name)) return name.toString();
        }
        return code.toString();
    };
}

} // namespace

void Tdata_obj_form::setReferenceModule(reference::Tdata_ndi_form* ndi)
{
    ndi_ = ndi;
    // A second call only replaces ndi_. The display functions and DEVAL_KOEFF keep the datasets of
    // the first module, because the lookup field exists by then.
    if (!ndi_ || Obj_Main_DSet.findField(QStringLiteral("DEVAL_KOEFF"))) return;
    Obj_Main_DSet.field(QStringLiteral("PURPOSE_CODE"))
        .setDisplayFunction(classifierName(ndi_->Types_DataSet, [this] {
            return settings_.USE_TYPE_NAME == 2 ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL");
        }));
    Obj_Main_DSet.field(QStringLiteral("B_TYPE")).setDisplayFunction(classifierName(ndi_->Mode_Building_DataSet, [] {
        return QStringLiteral("NAME");
    }));
    // The coefficient of the letter's depreciation period, shown and never
    // stored; while an object is edited it reads "period     coefficient".
    Obj_Main_DSet
        .addLookupField(QStringLiteral("DEVAL_KOEFF"), {QStringLiteral("DEVAL_CODE")}, ndi_->NDI_Devaluation_DataSet,
                        {QStringLiteral("CODE")}, QStringLiteral("KOEFF"))
        .setLabel(QStringLiteral("Коефіцієнт знецінення"))
        .setDisplayFormat(kDecimals2);
}

void Tdata_obj_form::attachReactions()
{
    Dataset& letters = Obj_Main_DSet;
    // Purpose and geometry go to the STOP reaction.
    for (const char* name : {"PURPOSE_CODE", "VOLUME", "PERIMETER", "AREA_BASEMENT", "AREA_FLOOR_1", "AREA_FLOOR_2",
                             "AREA_FLOOR_3", "AREA_FLOOR_4", "AREA_OTHER", "AREA_GROUND_FLOOR", "AREA_GARRET"})
        letters.declareField(QString::fromLatin1(name)).onChange([this](Field& f) { Obj_Main_DSetSTOPChange(f); });
    // The choices and the depreciation period go to the main change reaction.
    for (const char* name : {"BUILD_TYPE", "DECORATIONS", "DEVAL_CODE", "MATERIAL_OBJ"})
        letters.declareField(QString::fromLatin1(name)).onChange([this](Field& f) { Obj_Main_DSetChange(f); });
    // Floors, price and the summary coefficient go to the reaction named with 7.
    for (const char* name : {"FLOORS_FACT", "PRICE", "SUM_KOEFF"})
        letters.declareField(QString::fromLatin1(name)).onChange([this](Field& f) { Obj_Main_DSet7Change(f); });
    letters.field(QStringLiteral("WEAR_PERCENTAGE")).onChange([this](Field& f) { Obj_Main_DSetWEAR_PERCENTAGEChange(f); });
    letters.field(QStringLiteral("DATE_OF_BUILDING")).onChange([this](Field& f) { Obj_Main_DSetDATE_OF_BUILDINGChange(f); });
    letters.field(QStringLiteral("BASEMENT_HEIGHT")).onChange([this](Field& f) { Obj_Main_DSetBASEMENT_HEIGHTChange(f); });

    // Defaults for a new letter are set with field-change reactions held, so they start no
    // recalculation.
    letters.on(Event::OnNewRecord, [](Dataset& ds) {
        dataset::ReactionsHold hold(ds, {Event::FieldChange});
        ds.field(QStringLiteral("BASEMENT_HEIGHT")).setValue(1.0);
        ds.field(QStringLiteral("DEVAL_CODE")).setValue(0);
    });
    letters.on(Event::BeforePost, [this](Dataset& ds) { Obj_Main_DSetBeforePost(ds); });
    // A posted letter marks the connection module's changes as pending, and the leave-page prompt
    // then asks about them.
    letters.on(Event::AfterPost, [this](Dataset&) { znt_.SetChangesPending(true); });
    letters.on(Event::AfterDelete, [this](Dataset& ds) { Obj_Main_DSetAfterDelete(ds); });
    letters.on(Event::BeforeDelete, [this](Dataset& ds) { Obj_Calc_DSetBeforeDelete(ds); });
    // Moving to another letter or cancelling an edit lets the screens that follow the letter
    // redraw.
    letters.on(Event::AfterScroll, [this](Dataset&) { emit letterShown(); });
    letters.on(Event::AfterCancel, [this](Dataset&) { emit letterShown(); });

    for (const char* name : {"SEISMICITY_OBJ", "MOUNT_KOEFF"})
        Obj_Base_DSet.field(QString::fromLatin1(name)).onChange([this](Field& f) { Obj_Base_DSetChange(f); });
    Obj_Base_DSet.on(Event::AfterPost, [this](Dataset&) { znt_.SetChangesPending(true); });
    Obj_Base_DSet.on(Event::AfterScroll, [this](Dataset&) { emit objectShown(); });
    Obj_Base_DSet.on(Event::AfterCancel, [this](Dataset&) { emit objectShown(); });

    // The object, the letters and every element group share one post-error reaction.
    const auto postError = [this](Dataset& ds, const std::exception& e) { return Obj_DSetPostError(ds, e); };
    Obj_Base_DSet.onPostError(postError);
    letters.onPostError(postError);
    for (int g = 0; g < kElementGroups; ++g) attachElementReactions(g);
}

void Tdata_obj_form::attachElementReactions(int group)
{
    Dataset& ds = *groups[static_cast<std::size_t>(group)];
    ds.field(QStringLiteral("KOEFF")).onChange([this](Field& f) { Obj_DSetKOEFFChange(f); });
    ds.field(QStringLiteral("PERCENTAGE_ADD")).onChange([this](Field& f) { Obj_DSetPERCENTAGE_ADDChange(f); });
    ds.field(QStringLiteral("WEAR_PERCENTAGE")).onChange([this](Field& f) { Obj_DSetWEAR_PERCENTAGEChange(f); });
    ds.field(QStringLiteral("USER_KOEFF")).onChange([this](Field& f) { Obj_DSetUSER_KOEFFChange(f); });
    ds.field(QStringLiteral("FACING_PRICE")).onChange([this](Field& f) { Obj_DSetFACING_PRICEChange(f); });
    // Group weights are renormalised after each posted element row. After a delete they are
    // renormalised only while the calculation page has hooked AfterDelete.
    ds.on(Event::AfterPost, [this](Dataset& d) { RenormaliseGroupWeights(d); });
    ds.on(Event::BeforeDelete, [this](Dataset& d) { Obj_Calc_DSetBeforeDelete(d); });
    ds.onPostError([this](Dataset& d, const std::exception& e) { return Obj_DSetPostError(d, e); });
}

// Called after the datasets open, so the column handles belong to the open datasets.
void Tdata_obj_form::resolveColumns()
{
    letterColumns_.resolve(Obj_Main_DSet);
    objectColumns_.resolve(Obj_Base_DSet);
    for (int g = 0; g < kElementGroups; ++g)
        elementColumns_[static_cast<std::size_t>(g)].resolve(*groups[static_cast<std::size_t>(g)]);
}

double Tdata_obj_form::editedId() const
{
    return Obj_Base_DSet.value(QStringLiteral("ID_OBJ")).toDouble();
}

bool Tdata_obj_form::letterHasAnalog() const
{
    // False when the letters are closed or empty, or when the current letter has no ANALOG_TYPE.
    return Obj_Main_DSet.isOpen() && !Obj_Main_DSet.isEmpty() && !Obj_Main_DSet.field(QStringLiteral("ANALOG_TYPE")).isNull();
}

bool Tdata_obj_form::letterIsStructure() const
{
    return Obj_Main_DSet.isOpen() && !Obj_Main_DSet.isEmpty()
        && Obj_Main_DSet.field(QStringLiteral("PURPOSE_CODE")).asInt() == kPurposeStructure;
}

// ------------------------------------------------------------------ object base

bool Tdata_obj_form::OpenDataBaseObj()
{
    // A missing executor loader is skipped, but a missing sign-in callback counts as a failed
    // sign-in.
    InitElementGroups();
    try {
        if (openExecutors_ && !openExecutors_())
            return false;
        znt_.datasetOpened();
        if (!signIn_ || !signIn_())
            return false;
        list.openList();
        znt_.datasetOpened();
        return true;
    } catch (const std::exception& e) {
        znt_.reportReadFailure(e, QStringLiteral("Помилка відкриття БД"));
        return false;
    }
}

// ------------------------------------------------------------------ opening and locking

bool Tdata_obj_form::Open_Object(double id)
{
    if (progress_) {
        progress_->setCaption(kObjectProgressCaption);
        progress_->showProgress(kGroupSlots);
    }
    int opened = 0;
    auto step = [&] {
        if (progress_) progress_->stepProgress(++opened);
    };
    try {
        Obj_Base_DSet.close();
        // The parameter goes to every group slot, extensions included, and to the analogs; the
        // letters follow their master.
        Obj_Base_DSet.setParam(QStringLiteral("I_OBJ"), id);
        for (Dataset* ds : groups)
            ds->setParam(QStringLiteral("I_OBJ"), id);
        Obj_Analog_DSet.setParam(QStringLiteral("I_OBJ"), id);
        // The letters, their elements, extensions and analogs open with the object.
        Obj_Base_DSet.open();
        for (Dataset* ds : groups) {
            // Slots already open are not reopened; each slot still counts one progress step.
            if (!ds->isOpen()) ds->open();
            step();
        }
        if (!Obj_Analog_DSet.isOpen()) Obj_Analog_DSet.open();
        // Orders are set after the open, on the rows as read.
        Obj_Base_DSet.setOrder(dataset::orderBy(QStringLiteral("ID_OBJ")));
        Obj_Main_DSet.setOrderName(QStringLiteral("ByPurpose"));
        for (int g = 0; g < kElementGroups; ++g)
            groups[static_cast<std::size_t>(g)]->setOrder(dataset::orderBy(kElementOrder));
        // The column handles are resolved again for the newly opened object.
        resolveColumns();
        if (progress_) progress_->hideProgress();
        return true;
    } catch (const std::exception&) {
        if (progress_) progress_->hideProgress();
        try {
            Obj_Base_DSet.close();
        } catch (const std::exception&) {
            // The failed open is reported just below; that the half-open
            // object would not close either tells the user nothing more.
        }
        widgets::messages().stop(db::kZntCaption, kOpenObjectError);
        return false;
    }
}

// Only the reference datasets opened here are recorded, so closing closes those and leaves the
// ones that were already open to their owner.
void Tdata_obj_form::openReferenceForValuation()
{
    Obj_Params_DSet.open();
    if (!ndi_) return;
    // The classifiers the letters show by name, and the depreciation periods.
    for (Dataset* ds : {ndi_->NDI_Devaluation_DataSet, ndi_->Types_DataSet, ndi_->Mode_Building_DataSet}) {
        if (ds->isOpen()) continue;
        ds->open();
        referenceOpenedHere_.push_back(ds);
    }
    ndi_->BeginValuationUse(&Obj_Params_DSet);
}

void Tdata_obj_form::closeReferenceForValuation()
{
    Obj_Params_DSet.close();
    if (!ndi_) return;
    ndi_->EndValuationUse();
    for (Dataset* ds : referenceOpenedHere_) ds->close();
    referenceOpenedHere_.clear();
}

bool Tdata_obj_form::OpenObjectForEdit()
{
    // The id is the object last shown in the list.
    const double id = LastActiveViewObject;
    // The lock first, so that what is read next is what nobody else changes.
    try {
        // The lock is taken for the current executor. The list supplies the session that may yield
        // it.
        if (!znt_.objectLock().take(id, znt_.CurrentExecutorCode, list.yieldingSessionFor(id))) {
            // Gone, or another workstation took it since the list was read.
            const db::LockState now = znt_.objectLock().read(id);
            widgets::messages().stop(db::kZntCaption, now.exists ? objectbase::lockedByOtherText(now) : kOpenObjectError);
            return false;
        }
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translatePostError(e));
        return false;
    }
    // Used only on the way out of a failed open.
    const auto releaseLock = [this, id] {
        try {
            znt_.objectLock().release(id);
        } catch (const std::exception&) {
            // Left to the session: it frees the lock when this program ends.
        }
    };
    if (!Open_Object(id)) {
        releaseLock();
        return false;
    }
    // No row means the object no longer exists; its lock is released again.
    if (Obj_Base_DSet.isEmpty()) {
        Obj_Base_DSet.close();
        releaseLock();
        widgets::messages().stop(db::kZntCaption, kOpenObjectError);
        return false;
    }
    try {
        // If the reference data cannot be opened, CloseEditObj releases the lock and closes what
        // Open_Object opened.
        openReferenceForValuation();
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, kOpenObjectError);
        CloseEditObj();
        return false;
    }
    emit objectOpened();
    return true;
}

void Tdata_obj_form::CloseEditObj()
{
    if (!Obj_Base_DSet.isOpen())
        return;
    // The id is read before cancel and close, while the object row is still there.
    const double id = editedId();
    Obj_Base_DSet.cancel();
    try {
        znt_.objectLock().release(id);
    } catch (const std::exception&) {
        // The object is closed all the same; the lock names this session,
        // which frees it when the program closes the database.
        widgets::messages().stop(db::kZntCaption, db::kCommitError);
    }
    // The list can come back to the object that was just closed.
    LastActiveViewObject = id;
    Obj_Base_DSet.close();
    try {
        closeReferenceForValuation();
    } catch (const std::exception& e) {
        // The object is closed; the reference data may be left as the
        // valuation had them, which the user should hear about.
        reportObjectError(e);
    }
    // The AfterDelete reactions that enterCalculationPage added are removed, so that reopening
    // adds one per group again, not a second one.
    if (deleteRenormalises_) {
        for (int g = 0; g < kElementGroups; ++g)
            groups[static_cast<std::size_t>(g)]->removeReaction(deleteReactions_[static_cast<std::size_t>(g)]);
        deleteRenormalises_ = false;
    }
    emit objectClosed();
}

// ------------------------------------------------------------------ saving and cancelling

namespace {

void refreshIfClean(Dataset& ds)
{
    // Datasets holding an open edit or unsaved cached changes are skipped, so a refresh never
    // discards the user's work.
    if (ds.isOpen() && !ds.hasPendingChanges() && !ds.isEditing()) ds.refresh();
}

} // namespace

QString staleRowText(double objectId, const QVariantMap& key)
{
    // The key's ID_OBJ is preferred, with objectId as fallback. A key of ID_OBJ 125 and
    // OBJ_SUB_CODE A gives "Об'єкт 125, літера A: …".
    QString where = QStringLiteral("Об'єкт ") + QString::number(key.value(QStringLiteral("ID_OBJ"), objectId).toDouble(), 'f', 0);
    const QString letter = key.value(QStringLiteral("OBJ_SUB_CODE")).toString();
    if (!letter.isEmpty()) where += QStringLiteral(", літера ") + letter;
    return where + QStringLiteral(": запис змінено на іншій робочій станції після того, як його було прочитано. "
                                  "Зміни не записано.");
}

QString lockLostText(double objectId)
{
    return QStringLiteral("Об'єкт ") + QString::number(objectId, 'f', 0)
        + QStringLiteral(" вже не заблокований цією робочою станцією. Зміни не записано.");
}

bool Tdata_obj_form::hasPendingChanges() const
{
    // Counts the object, the letters and the thirteen groups; the analogs and extensions are left
    // out.
    if (!Obj_Base_DSet.isOpen()) return false;
    if (Obj_Base_DSet.hasPendingChanges() || Obj_Main_DSet.hasPendingChanges()) return true;
    for (int g = 0; g < kElementGroups; ++g)
        if (groups[static_cast<std::size_t>(g)]->hasPendingChanges()) return true;
    return false;
}

bool Tdata_obj_form::applyObjectChanges()
{
    const double id = editedId();
    try {
        dataset::UnitOfWork work(znt_.transaction());
        // Holding the row of the lock keeps anyone from taking the object
        // until this unit ends.
        if (!znt_.objectLock().confirmHeld(id)) {
            widgets::messages().stop(db::kZntCaption, lockLostText(id));
            return false;
        }
        // Element rows go first, then the letters, then the object, all in the same unit and under
        // one commit.
        for (int g = 0; g < kElementGroups; ++g) work.apply(*groups[static_cast<std::size_t>(g)]);
        work.apply(Obj_Main_DSet);
        work.apply(Obj_Base_DSet);
        work.commit();
        return true;
    } catch (const dataset::RowChangedError& e) {
        widgets::messages().stop(db::kZntCaption, staleRowText(id, e.key()));
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, kApplyError);
    }
    return false;
}

void Tdata_obj_form::refreshSavedObject()
{
    try {
        for (int g = 0; g < kElementGroups; ++g) refreshIfClean(*groups[static_cast<std::size_t>(g)]);
        refreshIfClean(Obj_Base_DSet);
        // The owners are refreshed through the owners' callback, between the object and the
        // letters.
        if (owners_.refresh) owners_.refresh();
        // A re-read moves no screen that follows the letter.
        dataset::ReactionsHold hold(Obj_Main_DSet, {Event::AfterScroll});
        refreshIfClean(Obj_Main_DSet);
    } catch (const std::exception&) {
        // What was saved stays saved; the screens keep the cached rows.
    }
}

// One unit of work: the element rows of every group, the letters and the
// object reach the database with one commit, or nothing does and every
// change stays pending. Answers false only when an open edit cannot be
// posted; a refused save is reported and answers true.
bool Tdata_obj_form::SaveObjectChanges()
{
    // A group whose edit cannot be posted stops the save before the letters and the object are
    // touched.
    for (int g = 0; g < kElementGroups; ++g)
        if (!postOrReport(*groups[static_cast<std::size_t>(g)])) return false;
    if (!postOrReport(Obj_Main_DSet) || !postOrReport(Obj_Base_DSet)) return false;
    // A refused apply has already been reported; the changes stay pending and the refresh is
    // skipped.
    if (hasPendingChanges() && !applyObjectChanges()) return true;
    refreshSavedObject();
    return true;
}

void Tdata_obj_form::CancelObjectChanges()
{
    if (!Obj_Base_DSet.isOpen()) return;
    // The object.
    Obj_Base_DSet.cancel();
    if (Obj_Base_DSet.hasPendingChanges()) {
        Obj_Base_DSet.cancelUpdates();
        // Only the object page redraws at once; the other pages pick up the object when shown.
        if (activePage_ == 0) emit objectShown();
    }
    // The element rows.
    for (int g = 0; g < kElementGroups; ++g) {
        Dataset& ds = *groups[static_cast<std::size_t>(g)];
        ds.cancel();
        ds.cancelUpdates();
    }
    // The letters are discarded before the recalculation, so that the totals
    // stored afterwards agree with the letters that remain and no edit
    // survives the cancel.
    Obj_Main_DSet.cancel();
    if (Obj_Main_DSet.hasPendingChanges()) {
        // Asked before the letters' updates are cancelled, while letterHasAnalog still sees the
        // edited letter.
        if (letterHasAnalog()) emit calculationTabWanted();
        Obj_Main_DSet.cancelUpdates();
    }
    try {
        // Recalculation runs on the letters that remain after the cancel; a failure is shown and
        // the cancel goes on.
        RecalculateLetter();
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, kApplyError);
    }
    // The totals the recalculation stored go in a unit of their own; a
    // refusal is reported and leaves them pending.
    if (hasPendingChanges() && applyObjectChanges()) refreshSavedObject();
    emit letterShown();
}

bool Tdata_obj_form::postObject()
{
    try {
        // The owners' post comes first. An Abort means the refusal was shown already, so only a
        // beep is added.
        if (owners_.post) owners_.post();
    } catch (const dataset::Abort&) {
        widgets::messages().beep();
        return false;
    } catch (const std::exception& e) {
        reportObjectError(e);
        widgets::messages().beep();
        return false;
    }
    if (postOrReport(Obj_Base_DSet)) return true;
    widgets::messages().beep();
    return false;
}

bool Tdata_obj_form::postLetters()
{
    if (postOrReport(Obj_Main_DSet)) return true;
    widgets::messages().beep();
    return false;
}

bool Tdata_obj_form::ConfirmLeavePage() { return confirmLeavePageAs(activePage_); }

bool Tdata_obj_form::confirmLeavePageAs(int page)
{
    // Settles pending changes with "Прийняти зміни ?"; No on the calculation
    // page discards them but keeps the page.
    auto settle = [this](bool stayOnNo) {
        // With nothing pending the page may be left without asking.
        if (!znt_.ChangesPending())
            return true;
        switch (widgets::messages().confirm(db::kZntCaption, kAcceptChangesQuestion)) {
        case widgets::Answer::Yes: {
            const bool saved = SaveObjectChanges();
            // Rows the database refused stay in the cache and stay pending.
            if (saved) znt_.SetChangesPending(hasPendingChanges());
            return saved;
        }
        case widgets::Answer::No:
            CancelObjectChanges();
            znt_.SetChangesPending(false);
            // The calculation page passes true, so after No the changes are discarded but the page
            // stays.
            return !stayOnNo;
        // Any answer other than Yes or No keeps the page and the changes.
        default:
            return false;
        }
    };
    // Page 0 is the object, 1 the letters and 2 the analog choice, which has nothing to post. Any
    // higher page is the calculation, where every element group is posted before settling.
    switch (page) {
    case 0:
        return postObject() && settle(false);
    case 1:
        return postLetters() && settle(false);
    case 2:
        return true;
    default:
        for (Dataset* ds : groups)
            if (!postOrReport(*ds)) return false;
        return settle(true);
    }
}

// ------------------------------------------------------------------ commands

void Tdata_obj_form::glCheckBoxBaseClick(int seismicity)
{
    if (!Obj_Base_DSet.isOpen() || Obj_Base_DSet.isEmpty()) return;
    // A refused post throws out of here before the new edit begins.
    postIfEditing(Obj_Base_DSet);
    Obj_Base_DSet.edit();
    Obj_Base_DSet.field(QStringLiteral("SEISMICITY_OBJ")).setValue(seismicity);
}

namespace {

void setLetterChoice(Dataset& letters, const char* field, int value)
{
    if (!letters.isOpen() || letters.isEmpty()) return;
    // The change reaction of the chosen field runs while the row stays in edit; nothing is posted
    // here.
    letters.edit();
    letters.field(QString::fromLatin1(field)).setValue(value);
}

} // namespace

void Tdata_obj_form::glCheckBoxMain1Click(int buildType) { setLetterChoice(Obj_Main_DSet, "BUILD_TYPE", buildType); }
void Tdata_obj_form::glCheckBoxMain2Click(int decorations) { setLetterChoice(Obj_Main_DSet, "DECORATIONS", decorations); }
void Tdata_obj_form::glCheckBoxMain3Click(int material) { setLetterChoice(Obj_Main_DSet, "MATERIAL_OBJ", material); }

bool Tdata_obj_form::chooseBuildingName()
{
    if (!dialogs_.buildingName || !Obj_Main_DSet.isOpen()) return false;
    // The dialog opens at the letter's current NAME_CODE; a null code passes no preselection.
    const auto choice = dialogs_.buildingName(optionalInt(Obj_Main_DSet.value(QStringLiteral("NAME_CODE"))));
    if (!choice) return false;
    Dataset& ds = Obj_Main_DSet;
    ds.edit();
    ds.field(QStringLiteral("NAME_OBJECT")).setValue(choice->name);
    ds.field(QStringLiteral("NAME_CODE")).setValue(choice->nameCode);
    ds.field(QStringLiteral("B_TYPE")).setValue(choice->bType);
    ds.field(QStringLiteral("KEYWORDS")).setValue(choice->keywords.isEmpty() ? QVariant() : QVariant(choice->keywords));
    // The purpose last: its change recomputes the geometry and may drop the analog.
    ds.field(QStringLiteral("PURPOSE_CODE")).setValue(choice->purpose);
    // Posts only if the purpose reaction left the row in edit.
    if (ds.isEditing()) ds.post();
    return true;
}

bool Tdata_obj_form::SpeedButton1_PriceClick()
{
    if (!dialogs_.element || !Obj_Main_DSet.isOpen() || Obj_Main_DSet.isEmpty()) return false;
    postIfEditing(Obj_Main_DSet);
    const double current = Obj_Main_DSet.field(QStringLiteral("ANALOG_FOR_7")).asDouble();
    // A non-positive ANALOG_FOR_7 opens the dialog with no element preselected (0.0).
    const auto chosen = dialogs_.element(kGroupBuildingElements, current > 0 ? current : 0.0);
    if (!chosen) return false;
    Dataset& ds = Obj_Main_DSet;
    ds.edit();
    {
        // Names, codes and unit first; the price last sets off the pricing.
        dataset::ReactionsHold hold(ds, {Event::FieldChange});
        ds.field(QStringLiteral("ELEMENTS_DICTIONARY_NAME_FULL")).setValue(chosen->nameFull);
        ds.field(QStringLiteral("ELEMENTS_DICTIONARY_NAME_SHORT")).setValue(chosen->nameShort);
        ds.field(QStringLiteral("ELEMENTS_DICTIONARY_CODE")).setValue(chosen->code);
        ds.field(QStringLiteral("ANALOG_FOR_7")).setValue(chosen->constrCode);
        ds.field(QStringLiteral("MEASUREMENT_UNITS_NAME_FULL")).setValue(chosen->unitFull);
        ds.field(QStringLiteral("MEASUREMENT_UNITS_NAME_SHORT")).setValue(chosen->unitShort);
        ds.field(QStringLiteral("MEASUREMENT_UNIT")).setValue(variantOf(chosen->measurementUnit));
    }
    // Set outside the hold, so the PRICE change reaction runs once, with every other field already
    // in place.
    ds.field(QStringLiteral("PRICE")).setValue(chosen->price);
    return true;
}

void Tdata_obj_form::glSpeedButton1Click()
{
    if (!Obj_Base_DSet.isOpen() || Obj_Base_DSet.isEmpty()) return;
    // The object is posted and any pending changes settled before the identifier can change.
    if (!postObject()) return;
    if (!confirmLeavePageAs(0)) return;
    if (!dialogs_.newIdentifier) return;
    const double oldId = editedId();
    const std::optional<double> newId = dialogs_.newIdentifier(oldId);
    // Cancelling the dialog, or keeping the same id, changes nothing.
    if (!newId || *newId == oldId) return;
    {
        // AfterPost is held so that the identifier's own post does not mark changes as pending.
        dataset::ReactionsHold hold(Obj_Base_DSet, {Event::AfterPost});
        try {
            Obj_Base_DSet.edit();
            Obj_Base_DSet.field(QStringLiteral("ID_OBJ")).setValue(*newId);
            Obj_Base_DSet.post();
            // The new identifier is committed at once, in a unit of its own.
            dataset::UnitOfWork work(znt_.transaction());
            work.apply(Obj_Base_DSet);
            work.commit();
        } catch (const std::exception&) {
            // The database refused the identifier (say, another object has
            // it): the object stays open under the old one.
            Obj_Base_DSet.cancel();
            Obj_Base_DSet.cancelUpdates();
            widgets::messages().stop(db::kZntCaption, kApplyError);
            return;
        }
        // The object's parameter follows the new id, so a re-read finds the renamed row.
        Obj_Base_DSet.setParam(QStringLiteral("I_OBJ"), *newId);
    }
    // The database carried the letters, elements, analogs and owners along.
    CloseEditObj();
    LastActiveViewObject = *newId;
    // The object is reopened under the new identifier, taking its lock again.
    OpenObjectForEdit();
}

void Tdata_obj_form::SpeedButton2Click()
{
    if (!Obj_Base_DSet.isOpen() || Obj_Base_DSet.isEmpty()) return;
    if (!postObject() || !dialogs_.supervisor) return;
    const auto chosen = dialogs_.supervisor();
    if (!chosen) return;
    // The supervisor is left in edit; the object's next post or save writes it.
    Obj_Base_DSet.edit();
    Obj_Base_DSet.field(QStringLiteral("SUPERVISOR_CODE")).setValue(chosen->code);
    Obj_Base_DSet.field(QStringLiteral("SUPERVISERS_NAME")).setValue(chosen->name);
}

bool Tdata_obj_form::refreshLetters()
{
    Dataset& ds = Obj_Main_DSet;
    // Refused with a beep while the letters are closed, in edit or holding unsaved changes, so the
    // re-read loses nothing.
    if (!ds.isOpen() || ds.isEditing() || ds.hasPendingChanges()) {
        widgets::messages().beep();
        return false;
    }
    const QVariant letter = ds.value(QStringLiteral("OBJ_SUB_CODE"));
    ds.refresh();
    // The current letter is found again by OBJ_SUB_CODE after the re-read.
    if (!dataset::isNullValue(letter)) ds.locate(QStringLiteral("OBJ_SUB_CODE"), letter);
    return true;
}

bool Tdata_obj_form::refreshObject()
{
    Dataset& ds = Obj_Base_DSet;
    if (!ds.isOpen() || ds.isEditing() || ds.hasPendingChanges()) {
        widgets::messages().beep();
        return false;
    }
    ds.refresh();
    return true;
}

void Tdata_obj_form::DBGrid_Obj_Calc_ElementsEnter()
{
    for (int g = 0; g < kElementGroups; ++g) {
        Dataset& ds = *groups[static_cast<std::size_t>(g)];
        // Only the first group found in edit is posted; a grid holds one edit at a time.
        if (!ds.isEditing()) continue;
        // A refused row stays in edit, shown; the grid is entered all the same.
        postOrReport(ds);
        return;
    }
}

bool Tdata_obj_form::GroupBox_Obj_Calc_Collapsed(int group)
{
    // An index outside the element groups does not block collapsing.
    if (!IsElementGroup(group)) return true;
    return postOrReport(*groups[static_cast<std::size_t>(group)]);
}

void Tdata_obj_form::refreshLetterDetails()
{
    refreshIfClean(Obj_Analog_DSet);
    for (Dataset* ds : groups) refreshIfClean(*ds);
    // Analogs and element groups are refreshed only where clean; refreshLetters beeps if the
    // letters are not.
    refreshLetters();
}

// ------------------------------------------------------------------ pages

bool Tdata_obj_form::enterCalculationPage()
{
    // Without an analog on the current letter the calculation page is not entered and no sums
    // change.
    if (!letterHasAnalog()) return false;
    for (int g = 0; g < kElementGroups; ++g)
        GroupWeightNew[static_cast<std::size_t>(g)] = SumObjPercentage(*groups[static_cast<std::size_t>(g)]);
    // AfterDelete renormalisation is hooked once per open object; CloseEditObj takes it off again.
    if (!deleteRenormalises_) {
        for (int g = 0; g < kElementGroups; ++g)
            deleteReactions_[static_cast<std::size_t>(g)] =
                groups[static_cast<std::size_t>(g)]->on(Event::AfterDelete, [this](Dataset& d) { RenormaliseGroupWeights(d); });
        deleteRenormalises_ = true;
    }
    for (int g = 0; g < kElementGroups; ++g) {
        // The adjusted weights are summed per group, and each group's caption shows its sum.
        const double add = SumAdds(*groups[static_cast<std::size_t>(g)]);
        GroupWeightAdd[static_cast<std::size_t>(g)] = add;
        setCalcCaption(g, add);
    }
    return true;
}

std::pair<QString, QString> Tdata_obj_form::priceCaptions(std::optional<int> analogType, std::optional<int> analogCode)
{
    // kVolume, and any measure not listed, falls through to the m3 captions.
    switch (PriceMeasureOf(analogType, analogCode)) {
    case PriceMeasure::kBaseArea:
        return {QStringLiteral("Вартість м2(грн.)"), QStringLiteral("Вартість 1м2 з урах. поправок(грн.)")};
    case PriceMeasure::kPiece:
        return {QStringLiteral("Вартість шт.(грн.)"), QStringLiteral("Вартість шт. з урах. поправок(грн.)")};
    case PriceMeasure::kVolume:
        break;
    }
    return {QStringLiteral("Вартість м3(грн.)"), QStringLiteral("Вартість 1м3 з урах. поправок(грн.)")};
}

void Tdata_obj_form::buildPages(QTabWidget* objectPane)
{
    // A page builder, when set, builds every page itself.
    if (pageBuilder_) {
        pageBuilder_(objectPane);
        return;
    }
    // Without a builder, four empty tabs with the page captions.
    for (const QString& caption : {QStringLiteral("База об'єктів оцінки"), QStringLiteral("Житлові будівлі, прибудови та госп. споруди"),
                                   QStringLiteral("Вибір потенційного об'єкта аналога"), QStringLiteral("Введення поправок, перегляд результатів ")})
        objectPane->addTab(new QWidget, caption);
}

// Each mode change is passed on only if its hook is set.
void Tdata_obj_form::enterViewMode() { if (hooks_.enterView) hooks_.enterView(); }
void Tdata_obj_form::leaveViewMode() { if (hooks_.leaveView) hooks_.leaveView(); }
void Tdata_obj_form::enterEditMode() { if (hooks_.enterEdit) hooks_.enterEdit(); }
void Tdata_obj_form::leaveEditMode() { if (hooks_.leaveEdit) hooks_.leaveEdit(); }
void Tdata_obj_form::changesPendingChanged(bool pending) { if (hooks_.pendingChanged) hooks_.pendingChanged(pending); }

} // namespace valuation
