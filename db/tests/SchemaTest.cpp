// The work-database schema as the programs rely on it: names in the system
// catalogue, edits routed through the views, cascades, the address check, the
// analog copy and the report procedures. Every test works on a private copy of
// a generated database file.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace db {
namespace {

// ------------------------------------------------------------------ helpers

QStringList words(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The list is taken by value, so sorting does not touch the caller's copy. The names are joined
// with single spaces, which lets two lists be compared as sets while keeping any duplicates. For
// example, ("B","A") gives "A B".
QString sorted(QStringList list)
{
    list.sort();
    return list.join(QLatin1Char(' '));
}

// Nearest whole number, ties to even: the rounding the valuation uses.
double roundEven(double v) { return std::nearbyint(v); }

// ------------------------------------------------------ expected catalogue

// Column lists shared by several relations.
const QString kObjColumns = QStringLiteral(
    "ID_OBJ OBJ_CODE INVENT_CODE REESTR_CODE JUST_CODE REGION_CODE DISTRICT_CODE CITY_CODE STREET_CODE "
    "NUMBER CALCULATION_DATE INVENT_DATE EXECUTER_CODE SUPERVISOR_CODE SEISMICITY_OBJ MOUNT_KOEFF "
    "REBUILD_PRICE_MAIN INVENT_PRICE_MAIN REBUILD_PRICE_ALL INVENT_PRICE_ALL USAGE_FLAG ");
// The letter columns without KOEFF_FOR_7. The OBJECTS table has that column, while the GET_OBJECTS
// outputs are listed without it. Each constant ends in a space so that concatenated lists keep
// their words apart; words() drops the empty parts, so a trailing space does no harm.
const QString kLetterColumnsButKoeffFor7 = QStringLiteral(
    "ID_OBJ OBJ_SUB_CODE NAME_CODE PURPOSE_CODE B_TYPE FLOORS_FACT DATE_OF_BUILDING VOLUME PERIMETER "
    "AREA_BASEMENT AREA_GROUND_FLOOR AREA_FLOOR_1 AREA_FLOOR_2 AREA_FLOOR_3 AREA_FLOOR_4 AREA_GARRET "
    "AREA_OTHER AREA_ALL ADJUST_AREA_BASEMENT BASEMENT_HEIGHT BUILD_TYPE DECORATIONS MATERIAL_OBJ "
    "DEVAL_CODE PRICE CALC_KOEFF SUM_KOEFF CALC_PRICE REBUILD_PRICE WEAR_PERCENTAGE INVENT_PRICE "
    "ANALOG_TYPE ANALOG_CODE ANALOG_SUB_CODE ANALOG_VOLUME ANALOG_DELTA ANALOG_FOR_7 MEASUREMENT_UNIT "
    "PS N H H_F K A WILLINGNESS_PERCENTAGE_RES ");
// The OBJECTS table's full column list.
const QString kLetterColumns = kLetterColumnsButKoeffFor7 + QStringLiteral("KOEFF_FOR_7 ");
// Dictionary columns that OBJECTS_VIEW and GET_OBJECTS add to a letter's own columns.
const QString kLetterDictionaryColumns = QStringLiteral(
    "MEASUREMENT_UNITS_NAME_FULL MEASUREMENT_UNITS_NAME_SHORT ELEMENTS_DICTIONARY_CODE "
    "ELEMENTS_DICTIONARY_NAME_FULL ELEMENTS_DICTIONARY_NAME_SHORT ELEMENTS_DICTIONARY_PRICE_MIN "
    "ELEMENTS_DICTIONARY_PRICE_MAX ");
// Columns of OBJECT_ELEMENTS, also the start of every element object view.
const QString kElementColumns = QStringLiteral(
    "ID_OBJ OBJ_SUB_CODE CONSTR_CODE WEAR_PERCENTAGE FACING_CODE PRICE_OLD PRICE_NEW KOEFF USER_KOEFF "
    "PERCENTAGE_OLD PERCENTAGE_NEW PERCENTAGE_ADD WEAR_PERCENTAGE_RES UNITARY_PRICE_OLD UNITARY_PRICE "
    "PERC ANALOG_FLAG WILLINGNESS_PERCENTAGE NEW_COUNT ");
// This one has no trailing space because it is always appended last.
const QString kElementViewExtras = QStringLiteral(
    "TECH_NOTES CODE NAME_FULL NAME_SHORT FACING_NAME_FULL FACING_NAME_SHORT FACING_PRICE PRICE_MIN "
    "PRICE_MAX CODE_MATERIALS MATERIALS_NAME_FULL MATERIALS_NAME_SHORT MEASUREMENT_UNIT "
    "MEASUREMENT_NAME_FULL MEASUREMENT_NAME_SHORT");
const QString kExtensionColumns = QStringLiteral(
    "ID_OBJ OBJ_SUB_CODE CODE_ADDITION VOLUME PERIMETER AREA FLOORS_NUMBER HEIGHT PERIMETER_TO_AREA ");
const QString kOwnerLinkColumns = QStringLiteral("ID_OBJ OWNER_TYPE OWNER_CODE OWNER_PERSENT ");
const QString kAnalogElementColumns = QStringLiteral(
    "OBJ_TYPE OBJ_CODE CODE CONSTR_CODE NAME_FULL NAME_SHORT PRICE PERCENTAGE "
    "PERCENTAGE_S1 PERCENTAGE_S2 PERCENTAGE_S3 PERCENTAGE_S4");
const QString kParameterColumns = QStringLiteral(
    "OBJ_TYPE OBJ_CODE OBJ_SUB_CODE NAME_FULL NAME_SHORT COMMENTS_FULL COMMENTS_SHORT N K A A_MIN A_MAX "
    "VOLUME B_PRICE T_TYPE MEASUREMENT_UNIT MEASUREMENT_NAME_FULL MEASUREMENT_NAME_SHORT");
const QString kMainColumns = QStringLiteral(
    "OBJ_TYPE OBJ_CODE OBJ_SUB_CODE NAME_FULL NAME_SHORT PRICE VOLUME PERIMETER AREA FLOORS_NUMBER HEIGHT "
    "PERIMETER_TO_AREA MEASUREMENT_UNIT ADDITIONALS_NUMBER ");

// Value tables carry a key, a title and numbered value columns. For example, count 3 gives
// "OBJ_TYPE OBJ_CODE TITLE VAL_1 VAL_2 VAL_3". The schema uses 13 and 16.
QString valueColumns(int count)
{
    QString s = QStringLiteral("OBJ_TYPE OBJ_CODE TITLE");
    for (int i = 1; i <= count; ++i)
        s += QStringLiteral(" VAL_%1").arg(i);
    return s;
}

// The thirteen element groups of a letter: the object view and the reference
// view of the same group, in the fixed group order.
struct ElementGroup {
    const char* objectView;
    const char* referenceView;
};
// The same table drives the catalogue check, the parameterised element view test, the element
// counting in viewsShowing, and the analog reading. The test names are taken from objectView.
const ElementGroup kElementGroups[] = {
    {"OBJ_ELEMS_FOUND", "NDI_VIEW_FOUND"},         {"OBJ_ELEMS_WALL", "NDI_VIEW_WALL"},
    {"OBJ_ELEMS_OVERLAP", "NDI_VIEW_OVERLAP"},     {"OBJ_ELEMS_FLOOR", "NDI_VIEW_FLOOR"},
    {"OBJ_ELEMS_ROOF", "NDI_VIEW_ROOF"},           {"OBJ_ELEMS_PART", "NDI_VIEW_PART"},
    {"OBJ_ELEMS_DECOR_INT", "NDI_VIEW_DECOR_INT"}, {"OBJ_ELEMS_WND", "NDI_VIEW_WND"},
    {"OBJ_ELEMS_DOOR", "NDI_VIEW_DOOR"},           {"OBJ_ELEMS_ENGE", "NDI_VIEW_ENGE"},
    {"OBJ_ELEMS_ELEM", "NDI_VIEW_ELEM"},           {"OBJ_ELEMS_DECOR_EXT", "NDI_VIEW_DECOR_EXT"},
    {"OBJ_ELEMS_ADDS_ENG", "NDI_VIEW_ADDS_ENG"},
};

// The constructor lets the brace lists give three or four items. An empty key skips the primary
// key check, which is the case for all views and a few tables.
struct ExpectedRelation {
    ExpectedRelation(QString name, bool view, QString columns, QString key = {})
        : name(std::move(name)), view(view), columns(std::move(columns)), key(std::move(key)) {}
    QString name;
    bool view;
    QString columns;
    QString key; // primary key of a table; empty when not checked
};

// The fixed list comes first. Then each of the 13 element groups adds its object view and its
// reference view, 26 views in all.
std::vector<ExpectedRelation> expectedRelations()
{
    std::vector<ExpectedRelation> r = {
        // objects of valuation
        {"OBJ", false, kObjColumns + "LOCK_SESSION LOCK_TAKEN", "ID_OBJ"},
        {"WORK_SESSIONS", false, "SESSION_ID EXECUTER_CODE WORKSTATION STARTED_AT LAST_SEEN", "SESSION_ID"},
        {"WORK_SESSION_HOLDS", false, "SESSION_ID SLOT", "SESSION_ID SLOT"},
        {"OBJECTS", false, kLetterColumns, "ID_OBJ OBJ_SUB_CODE"},
        {"OBJECTS_TECH_NOT", false, "ID_OBJ OBJ_SUB_CODE NAME_OBJECT TECH_NOTES SINGLE_NOTES", "ID_OBJ OBJ_SUB_CODE"},
        {"OBJECT_ELEMENTS", false, kElementColumns, "ID_OBJ OBJ_SUB_CODE CONSTR_CODE"},
        {"OBJECT_ELEM_NOT", false, "ID_OBJ OBJ_SUB_CODE CONSTR_CODE TECH_NOTES", "ID_OBJ OBJ_SUB_CODE CONSTR_CODE"},
        {"OBJECT_ADDITIONALS", false, kExtensionColumns, "ID_OBJ OBJ_SUB_CODE CODE_ADDITION"},
        {"ANALOGS_ADDS", false, "ID_OBJ OBJ_SUB_CODE ANALOG_TYPE ANALOG_CODE ANALOG_SUB_CODE VOLUME DELTA",
         "ID_OBJ OBJ_SUB_CODE ANALOG_TYPE ANALOG_CODE"},
        {"OBJECT_NOTES", false, "ID_OBJ OBJ_SUB_CODE CONSTR_CODE PERCENTAGE", "ID_OBJ OBJ_SUB_CODE CONSTR_CODE"},
        {"OBJ_OWNER", false, kOwnerLinkColumns, "ID_OBJ OWNER_TYPE OWNER_CODE"},
        {"OBJ_VIEW", true,
         kObjColumns + "REGION_NAME DISTRICT_NAME CITY_NAME STREET_NAME EXECUTOR_NAME PASSWORDS RIGHTS_FLAG "
                       "SUPERVISERS_NAME SEISMICITY_NAME SEISMICITY_6 SEISMICITY_7 SEISMICITY_8 "
                       "LOCK_SESSION LOCK_TAKEN LOCK_WORKSTATION"},
        {"OBJECTS_VIEW", true, kLetterColumns + "NAME_OBJECT TECH_NOTES SINGLE_NOTES " + kLetterDictionaryColumns},
        {"OBJ_ADDTIONALS", true, kExtensionColumns + "NAME_FULL NAME_SHORT"},
        {"OBJECTS_OWNER", true, kOwnerLinkColumns + "OWNER_NAME OWNER_YEAR EDRPO_ZKPO OWNER_IIN"},
        {"OBJECT_PARAMETERS_VIEW", true, kParameterColumns},
        // reference data
        {"MAIN", false, kMainColumns, "OBJ_TYPE OBJ_CODE"},
        {"NDI_MAIN_VIEW", true, kMainColumns + "MEASUREMENT_NAME_FULL MEASUREMENT_NAME_SHORT"},
        {"NDI_VIEW_NOTES", true, "OBJ_TYPE OBJ_CODE CODE CONSTR_CODE NAME_FULL NAME_SHORT PERCENTAGE"},
        {"NDI_VIEW_ADDITIONALS", true,
         "OBJ_TYPE OBJ_CODE CODE_ADDITION NAME_FULL NAME_SHORT VOLUME PERIMETER AREA FLOORS_NUMBER HEIGHT "
         "PERIMETER_TO_AREA"},
        {"ELEMENTS_DICTIONARY", false,
         "CONSTR_CODE CODE PRICE_MIN PRICE_MAX NAME_FULL NAME_SHORT MEASUREMENT_UNIT CODE_MATERIALS", "CONSTR_CODE"},
        {"NDI_VIEW_ELEMENTS_DICT", true,
         "CONSTR_CODE CODE PRICE_MIN PRICE_MAX NAME_FULL NAME_SHORT MEASUREMENT_UNIT MEASUREMENT_NAME_FULL "
         "MEASUREMENT_NAME_SHORT CODE_MATERIALS MATERIALS_NAME_FULL MATERIALS_NAME_SHORT"},
        {"NDI_VIEW_PARAMS_1", true, kParameterColumns},
        {"NDI_VIEW_PARAMS_2", true, kParameterColumns},
        {"NDI_VIEW_PARAMS_3", true, kParameterColumns},
        {"V_TABLE_TYPE1", false, valueColumns(13)},
        {"V_TABLE_TYPE2", false, valueColumns(16)},
        {"P_TABLE_TYPE1", false, valueColumns(13)},
        {"P_TABLE_TYPE2", false, valueColumns(16)},
        {"GOLDEN_SQUAD", false, "OBJ_TYPE OBJ_CODE X1 Y1 X2 Y2", "OBJ_TYPE OBJ_CODE"},
        {"TYPES", false, "CODE NAME_FULL NAME_SHORT", "CODE"},
        {"TYPE_BUILDING", false, "CODE NAME", "CODE"},
        {"MEASUREMENT_UNITS", false, "CODE NAME_FULL NAME_SHORT", "CODE"},
        {"MATERIALS", false, "CODE NAME_FULL NAME_SHORT", "CODE"},
        {"FACING", false, "CODE PRICE NAME_FULL NAME_SHORT", "CODE"},
        {"ADDITIONALS_DICTIONARY", false, "CODE NAME_FULL NAME_SHORT", "CODE"},
        {"SEISMICITY", false, "CODE NAME SEISMICITY_6 SEISMICITY_7 SEISMICITY_8", "CODE"},
        {"DEVALUATION", false, "CODE NAME KOEFF MIN_YEAR MAX_YEAR", "CODE"},
        // addresses, owners, executors, version record
        {"REGIONS", false, "CODE NAME", "CODE"},
        {"DISTRICTS", false, "CODE NAME", "CODE"},
        {"CITIES", false, "DISTRICT_CODE CODE NAME", "DISTRICT_CODE CODE"},
        {"STREETS", false, "DISTRICT_CODE CITY_CODE CODE NAME", "DISTRICT_CODE CITY_CODE CODE"},
        {"OBJ_NAMES", false, "CODE NAME TYPE_OBJ FORM_OBJ ANALOG_OBJ", "CODE"},
        {"SUPERVISERS", false, "CODE NAME", "CODE"},
        {"OWNER", false, "OWNER_TYPE OWNER_CODE OWNER_NAME OWNER_YEAR OWNER_IIN EDRPO_ZKPO", "OWNER_TYPE OWNER_CODE"},
        {"EXECUTORS", false, "CODE NAME PASSWORDS RIGHTS_FLAG", "CODE"},
        {"VERSION_INFO", false, "MAJOR_VERSION MINOR_VERSION CUSTOMER_NAME"},
    };
    for (const ElementGroup& g : kElementGroups) {
        // The object views of all groups have the same columns, and so do the reference views. The
        // groups differ only in which rows each view shows.
        r.push_back({g.objectView, true, kElementColumns + kElementViewExtras});
        r.push_back({g.referenceView, true, kAnalogElementColumns});
    }
    return r;
}

// Checked only for the Transfer template; its presence in any other template counts as a problem.
const ExpectedRelation kTransferAddress{"TABLE_ADDRESS", false, "CODE_1 CODE_2 CODE_3 NAME"};

// Inputs are "NAME:type" in call order; types: I integer, D double, T text,
// S date-time, * not fixed. Outputs are the result columns, any order.
struct ExpectedProcedure {
    QString name;
    bool selectable;
    QString inputs;
    QString outputs;
};

const QString kGetObjOutputs = QStringLiteral(
    "ID_OBJ OBJ_CODE INVENT_DATE CALCULATION_DATE INVENT_PRICE_MAIN REBUILD_PRICE_MAIN REBUILD_PRICE_ALL "
    "INVENT_PRICE_ALL MOUNT_KOEFF NUMBER SUPERVISERS_NAME EXECUTOR_NAME REGION_NAME DISTRICT_NAME CITY_NAME "
    "STREET_NAME SEISMICITY_NAME INVENT_CODE REESTR_CODE JUST_CODE OWNER_STR NAME_ZOV");
const QString kGetObjectsOutputs = kLetterColumnsButKoeffFor7 + QStringLiteral("NAME_OBJECT TECH_NOTES SINGLE_NOTES ")
                                   + kLetterDictionaryColumns + QStringLiteral("DEVAL_KOEFF PURPOSE_CODE_NORMAL");
const QString kGetSumObjectsOutputs = QStringLiteral(
    "ID_OBJ OBJ_CODE INVENT_CODE REESTR_CODE JUST_CODE NUMBER REGION_NAME DISTRICT_NAME CITY_NAME STREET_NAME "
    "EXECUTOR_NAME SUPERVISERS_NAME SEISMICITY_NAME CALCULATION_DATE INVENT_DATE MOUNT_KOEFF REBUILD_PRICE_MAIN "
    "INVENT_PRICE_MAIN REBUILD_PRICE_ALL INVENT_PRICE_ALL OWNER_STR");
const QString kGetSummaOutputs = QStringLiteral("DISTRICT_NAME CITY_NAME REBUILD_PRICE_SUMMA INVENT_PRICE_SUMMA");
const QString kGetMaterialsOutputs = QStringLiteral(
    "OBJ_SUB_CODE NAME_OBJ DATE_OF_BUILDING H AREA_ALL VOLUME REBUILD_PRICE WEAR_PERCENTAGE DEVAL_KOEFF "
    "INVENT_PRICE M_FOUND M_WALL M_ROOF M_OVERLAP M_FLOOR M_STEPS M_ELECRTIC M_WATER_SUPPLY M_SEWERAGE M_GAS "
    "M_HEATING");
const QString kGetDescriptionOutputs = QStringLiteral(
    "M_INVENT_DATE M_ELECRTIC M_WATER_SUPPLY_COLD M_WATER_SUPPLY_HOT M_SEWERAGE_CITY M_SEWERAGE_INT "
    "M_VENTILATION M_TELEVISION M_TELEPHONE M_RADIO M_GAS M_BOILER_ROOM_INT M_BOILER_ROOM_EXT "
    "M_BOILERS_CAST_IRON M_BOILERS_IRON M_TOILETS M_BATHROOM_ELECRTIC M_BATHROOM_SOLID M_BATHROOM_NO_GEYSER "
    "M_ELEVATORS M_CLASS_OBJECT");
// Both settlement reports take the same district, all-settlements flag, settlement code and
// period.
const QString kDistrictPeriodInputs = QStringLiteral("D_CODE:I ALL_C:I C_CODE:I D1:S D2:S");

// COPY_ANALOG and DEL_ANALOG are executable, not selectable, and have no outputs. "IN_PARAM:*"
// accepts that parameter with any type.
std::vector<ExpectedProcedure> expectedProcedures()
{
    return {
        {"COPY_ANALOG", false,
         "TYPE_ANALOG:I CODE_ANALOG:I OBJ_SUB_CODE_WORK:T OBJ_CODE_WORK:D NUMBER_SECTOR:I WEAR_PERC:D "
         "A_C_2:I A_C_3:I A_C_4:D A_C_5:I A_S_C_2:I A_S_C_3:I A_S_C_4:I A_S_C_5:I "
         "VOL_2:D VOL_3:D VOL_4:D VOL_5:D DEL_2:D DEL_3:D DEL_4:D DEL_5:D",
         ""},
        {"DEL_ANALOG", false, "OBJ_SUB_CODE_WORK:T OBJ_CODE_WORK:D", ""},
        {"GET_GROUP_CONSTR_ELEMS", true, "IN_PARAM:*", "CONSTR_CODE CODE NAME_FULL NAME_SHORT"},
        {"GET_CONSTR_ELEMS", true, "IN_PARAM:*",
         "CONSTR_CODE CODE NAME_FULL NAME_SHORT PRICE_MIN PRICE_MAX MEASUREMENT_UNIT MEASUREMENT_NAME_FULL "
         "MEASUREMENT_NAME_SHORT MATERIALS_NAME_FULL MATERIALS_NAME_SHORT"},
        {"TEST_DEL_ADRESS", true, "P_OBJ_CODE:D REGION_CODE:I DISTRICT_CODE:I CITY_CODE:I STREET_CODE:I LEVEL_ADRESS:I",
         "OBJECT_EXIST"},
        {"GET_OBJ", true, "P_CODE:D MASK_SUB_KODE:T", kGetObjOutputs},
        {"GET_OBJECTS", true, "P_CODE:D P_SUMA_HOUSE:I P_SUMA_CONSTR:I", kGetObjectsOutputs},
        {"GET_SUM_OBJECTS", true, kDistrictPeriodInputs, kGetSumObjectsOutputs},
        {"GET_SUMMMA_BY_OBJ", true, kDistrictPeriodInputs, kGetSummaOutputs},
        {"GET_MATERILAS_FOR_OBJECTS", true, "P_CODE:D IS_FULL_NAME:I", kGetMaterialsOutputs},
        {"GET_DESCRIPTION_FOR_OBJECTS", true, "P_CODE:D P_SUB_CODE:T P_TYPE_NAME:I", kGetDescriptionOutputs},
    };
}

// ------------------------------------------------------- actual catalogue

struct Catalog {
    // Holds every user relation, so it also serves as the set of relations that exist at all.
    std::map<QString, bool> isView;
    // Column names in field-position order.
    std::map<QString, QStringList> columns;
    // Primary key columns in index segment order.
    std::map<QString, QStringList> primaryKey;
    struct Procedure {
        bool selectable = false;
        QStringList inputs;  // "NAME:type" in order
        QStringList outputs;
    };
    std::map<QString, Procedure> procedures;
};

// Maps the catalogue's field type code and scale to the class letters used in the expected input
// lists. A negative scale is checked first, so a scaled integer-based field counts as D. A code
// not listed gives "?", which can only match an expected input written with ":*".
QString typeClass(int fieldType, int scale)
{
    if (scale < 0)
        return QStringLiteral("D"); // a scaled numeric stands for a double column
    switch (fieldType) {
    case 7: case 8: case 16: return QStringLiteral("I");
    case 10: case 27: return QStringLiteral("D");
    case 14: case 37: return QStringLiteral("T");
    case 12: return QStringLiteral("d");
    case 35: return QStringLiteral("S");
    }
    return QStringLiteral("?");
}

// Reads the catalogue with five queries into one Catalog. An entry in the procedures map is
// created by either the procedure query or the parameter query, so a procedure seen only through
// its parameters would keep selectable false.
Catalog readCatalog(fb::Transaction& tr)
{
    Catalog c;
    // A null RDB$SYSTEM_FLAG is taken as 0, a user relation. A relation with no view BLR is a
    // table.
    for (const auto& row : fb::selectRows(tr, "select trim(RDB$RELATION_NAME), iif(RDB$VIEW_BLR is null, 0, 1) "
                                              "from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
        c.isView[row[0].toString()] = row[1].toInt() == 1;
    for (const auto& row : fb::selectRows(tr, "select trim(f.RDB$RELATION_NAME), trim(f.RDB$FIELD_NAME) "
                                              "from RDB$RELATION_FIELDS f join RDB$RELATIONS r "
                                              "on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                                              "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 "
                                              "order by f.RDB$RELATION_NAME, f.RDB$FIELD_POSITION"))
        c.columns[row[0].toString()] << row[1].toString();
    // Each primary key constraint is joined to the segments of its index, so the key columns come
    // in segment order.
    for (const auto& row : fb::selectRows(tr, "select trim(c.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME) "
                                              "from RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s "
                                              "on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                              "where c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                              "order by c.RDB$RELATION_NAME, s.RDB$FIELD_POSITION"))
        c.primaryKey[row[0].toString()] << row[1].toString();
    for (const auto& row : fb::selectRows(tr, "select trim(RDB$PROCEDURE_NAME), RDB$PROCEDURE_TYPE from RDB$PROCEDURES "
                                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null"))
        c.procedures[row[0].toString()].selectable = row[1].toInt() == 1;
    // Parameters are ordered by procedure, then by direction, then by number, so inputs arrive in
    // call order. Direction 0 is taken as input, anything else as output.
    for (const auto& row : fb::selectRows(tr, "select trim(p.RDB$PROCEDURE_NAME), trim(p.RDB$PARAMETER_NAME), "
                                              "p.RDB$PARAMETER_TYPE, f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SCALE, 0) "
                                              "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f "
                                              "on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                                              "where p.RDB$PACKAGE_NAME is null and coalesce(p.RDB$SYSTEM_FLAG, 0) = 0 "
                                              "order by p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_TYPE, "
                                              "p.RDB$PARAMETER_NUMBER")) {
        Catalog::Procedure& p = c.procedures[row[0].toString()];
        if (row[2].toInt() == 0)
            p.inputs << row[1].toString() + QLatin1Char(':') + typeClass(row[3].toInt(), row[4].toInt());
        else
            p.outputs << row[1].toString();
    }
    return c;
}

// Differences between a relation as expected and as the catalogue has it.
QStringList relationProblems(const Catalog& c, const ExpectedRelation& want)
{
    // A missing relation yields a single problem and returns at once, before any column lookup.
    const auto found = c.isView.find(want.name);
    if (found == c.isView.end())
        return {want.name + QStringLiteral(": missing")};
    QStringList problems;
    if (found->second != want.view)
        problems << want.name + (want.view ? QStringLiteral(": is a table, not a view") : QStringLiteral(": is a view, not a table"));
    const QStringList actual = c.columns.at(want.name);
    const QStringList expected = words(want.columns);
    // Every expected column must exist. Tables may carry extra columns, but views may not, as the
    // next check enforces.
    for (const QString& col : expected)
        if (!actual.contains(col))
            problems << want.name + QStringLiteral(".") + col + QStringLiteral(": missing column");
    // Views and their datasets are read whole: a view carries exactly its named columns.
    if (want.view)
        for (const QString& col : actual)
            if (!expected.contains(col))
                problems << want.name + QStringLiteral(".") + col + QStringLiteral(": unexpected column");
    // Keys are compared after sorting, so the order of key columns is not checked. For example, a
    // key "SESSION_ID SLOT" matches catalogue segments SLOT, SESSION_ID.
    if (!want.key.isEmpty()) {
        const auto key = c.primaryKey.find(want.name);
        const QString actualKey = key == c.primaryKey.end() ? QString() : sorted(key->second);
        if (actualKey != sorted(words(want.key)))
            problems << want.name + QStringLiteral(": primary key (") + actualKey + QStringLiteral(") instead of (")
                            + want.key + QStringLiteral(")");
    }
    return problems;
}

// A missing procedure yields one problem. Otherwise the kind, the ordered inputs and the output
// set are checked separately, so one mismatch does not hide another.
QStringList procedureProblems(const Catalog& c, const ExpectedProcedure& want)
{
    const auto found = c.procedures.find(want.name);
    if (found == c.procedures.end())
        return {want.name + QStringLiteral(": missing")};
    QStringList problems;
    const Catalog::Procedure& p = found->second;
    if (p.selectable != want.selectable)
        problems << want.name + (want.selectable ? QStringLiteral(": not selectable") : QStringLiteral(": not executable"));
    const QStringList expectedInputs = words(want.inputs);
    // Differing input counts fail at once, and the loop stops at the first differing input.
    bool inputsMatch = expectedInputs.size() == p.inputs.size();
    for (int i = 0; inputsMatch && i < expectedInputs.size(); ++i) {
        const QString e = expectedInputs[i];
        // An expected input ending in ":*" is compared by name only. For example, "IN_PARAM:*"
        // matches both "IN_PARAM:I" and "IN_PARAM:T".
        inputsMatch = e.endsWith(QStringLiteral(":*")) ? p.inputs[i].section(':', 0, 0) == e.section(':', 0, 0)
                                                       : p.inputs[i] == e;
    }
    if (!inputsMatch)
        problems << want.name + QStringLiteral(": inputs (") + p.inputs.join(' ') + QStringLiteral(") instead of (")
                        + want.inputs + QStringLiteral(")");
    // Outputs are compared as sorted sets, so their order in the procedure does not matter.
    if (sorted(p.outputs) != sorted(words(want.outputs)))
        problems << want.name + QStringLiteral(": outputs (") + sorted(p.outputs) + QStringLiteral(") instead of (")
                        + sorted(words(want.outputs)) + QStringLiteral(")");
    return problems;
}

// -------------------------------------------------------- names by file

class SchemaNamesTest : public ::testing::TestWithParam<DatabaseKind> {};

// Runs once for each of the three generated database files, against a private copy of each.
TEST_P(SchemaNamesTest, EveryNamedRelationColumnAndProcedureIsThere)
{
    testing::TestDatabase database(GetParam());
    fb::Attachment att = database.attach();
    // Only the catalogue is read, so a read-only committed transaction is enough.
    fb::Transaction tr(att, fb::TransactionOptions::readOnlyCommitted());
    const Catalog catalog = readCatalog(tr);

    // Every difference is collected first, so one failure message lists all of them.
    QStringList problems;
    for (const ExpectedRelation& want : expectedRelations())
        problems << relationProblems(catalog, want);
    for (const ExpectedProcedure& want : expectedProcedures())
        problems << procedureProblems(catalog, want);

    // The address table belongs to the transfer template only.
    if (GetParam() == DatabaseKind::Transfer)
        problems << relationProblems(catalog, kTransferAddress);
    else if (catalog.isView.count(kTransferAddress.name))
        problems << QStringLiteral("TABLE_ADDRESS: present outside the transfer template");

    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// The name generator gives readable test names; "Unknown" covers any other enum value.
INSTANTIATE_TEST_SUITE_P(EveryGeneratedFile, SchemaNamesTest,
                         ::testing::Values(DatabaseKind::Work, DatabaseKind::Empty, DatabaseKind::Transfer),
                         [](const ::testing::TestParamInfo<DatabaseKind>& info) {
                             switch (info.param) {
                             case DatabaseKind::Work: return std::string("Work");
                             case DatabaseKind::Empty: return std::string("Empty");
                             case DatabaseKind::Transfer: return std::string("Transfer");
                             }
                             return std::string("Unknown");
                         });

// ------------------------------------------------------------- fixture

// A private copy of the demo database with helpers that build objects.
class SchemaTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the database copy first, then the attachment
    // to it, then the transaction on that attachment. They are destroyed in reverse order, so the
    // transaction goes first. Every test gets its own copy of the Work database.
    testing::TestDatabase database{DatabaseKind::Work};
    fb::Attachment att = database.attach();
    fb::Transaction tr{att};

    // These three helpers run on the fixture's single transaction, so every write is visible to
    // later reads in the same test.
    QVariant value(const QString& sql, const fb::Params& params = {}) { return fb::selectValue(tr, sql, params); }
    std::vector<QVariantList> rows(const QString& sql, const fb::Params& params = {})
    {
        return fb::selectRows(tr, sql, params);
    }
    void run(const QString& sql, const fb::Params& params = {}) { fb::execute(tr, sql, params); }

    // The address codes default to 1. The number is the identifier as text, so id 10 gives "10".
    // The mount coefficient, seismicity and executor are set to fixed values the tests rely on the
    // Work database accepting.
    void addObject(double id, int district = 1, int city = 1, int street = 1, int region = 1)
    {
        run("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, MOUNT_KOEFF, "
            "SEISMICITY_OBJ, EXECUTER_CODE) values (:ID_OBJ, :REGION_CODE, :DISTRICT_CODE, :CITY_CODE, "
            ":STREET_CODE, :NUMBER, 1.0, 1, 1)",
            {{"ID_OBJ", id}, {"REGION_CODE", region}, {"DISTRICT_CODE", district}, {"CITY_CODE", city},
             {"STREET_CODE", street}, {"NUMBER", QStringLiteral("%1").arg(id)}});
    }

    // kind goes to B_TYPE and purpose to PURPOSE_CODE; both default to 1.
    void addLetter(double id, const QString& letter, int kind = 1, int purpose = 1)
    {
        run("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, B_TYPE, PURPOSE_CODE) values (:ID, :L, :B, :P)",
            {{"ID", id}, {"L", letter}, {"B", kind}, {"P", purpose}});
    }

    // One row in every table that holds an object's data.
    void populateObject(double id)
    {
        // Builds two letters, А and Б, each with one row in every per-letter table, plus one owner
        // link. The cascade tests can then check every table for this object.
        addObject(id);
        run("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (:ID, 1, 1, 1.0)",
            {{"ID", id}});
        for (const QString& letter : {QStringLiteral("А"), QStringLiteral("Б")}) {
            addLetter(id, letter);
            // The same key parameters are reused for all inserts below the letter.
            const fb::Params key{{"ID", id}, {"L", letter}};
            run("insert into OBJECTS_TECH_NOT (ID_OBJ, OBJ_SUB_CODE, NAME_OBJECT) values (:ID, :L, 'Будинок')", key);
            run("insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE) values (:ID, :L, 1930100001)", key);
            run("insert into OBJECT_ELEM_NOT (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, TECH_NOTES) "
                "values (:ID, :L, 1930100001, 'тріщини')", key);
            run("insert into OBJECT_ADDITIONALS (ID_OBJ, OBJ_SUB_CODE, CODE_ADDITION) values (:ID, :L, 1)", key);
            run("insert into ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE) values (:ID, :L, 1, 1)",
                key);
            run("insert into OBJECT_NOTES (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, PERCENTAGE) "
                "values (:ID, :L, 2070300002, 2.4)", key);
        }
    }

    // The user tables that hold an object identifier, from the catalogue.
    QStringList tablesHoldingObjects()
    {
        // Lists the user tables (not views) that have an ID_OBJ column, sorted by name. Because
        // the list comes from the catalogue, a new table with ID_OBJ joins the cascade tests on
        // its own, and the first test then fails until its pinned list is updated.
        QStringList tables;
        for (const auto& row : rows("select trim(f.RDB$RELATION_NAME) from RDB$RELATION_FIELDS f "
                                    "join RDB$RELATIONS r on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                                    "where f.RDB$FIELD_NAME = 'ID_OBJ' and r.RDB$VIEW_BLR is null "
                                    "and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by 1"))
            tables << row[0].toString();
        return tables;
    }

    qlonglong rowsOf(const QString& table, double id)
    {
        // The table name is concatenated into the SQL; callers pass only catalogue names and fixed
        // names.
        return value("select count(*) from " + table + " where ID_OBJ = :ID", {{"ID", id}}).toLongLong();
    }

    qlonglong count(const QString& sql, const fb::Params& params = {}) { return value(sql, params).toLongLong(); }
};

// --------------------------------------------------- whole-object rules

TEST_F(SchemaTest, DeletingAnObjectLeavesNoRowOfItInAnyTable)
{
    const QStringList tables = tablesHoldingObjects();
    // Pins the set of tables, so a new ID_OBJ table is noticed here.
    EXPECT_EQ(sorted(tables), sorted(words("OBJ OBJECTS OBJECTS_TECH_NOT OBJECT_ELEMENTS OBJECT_ELEM_NOT "
                                           "OBJECT_ADDITIONALS ANALOGS_ADDS OBJECT_NOTES OBJ_OWNER")));
    populateObject(10);
    // A second object must keep all its rows, which shows the cascade reaches only the deleted
    // object.
    populateObject(11);
    // Every table first holds rows of object 10, so the zero counts after the delete come from the
    // cascade and not from empty tables.
    for (const QString& t : tables)
        ASSERT_GT(rowsOf(t, 10), 0) << t.toStdString();

    // The delete touches OBJ only; every other table has to empty through the schema's own rules.
    run("DELETE FROM OBJ WHERE (OBJ.ID_OBJ = :I_OBJ)", {{"I_OBJ", 10.0}});

    for (const QString& t : tables) {
        EXPECT_EQ(rowsOf(t, 10), 0) << t.toStdString();
        EXPECT_GT(rowsOf(t, 11), 0) << t.toStdString() << ": the other object lost its rows";
    }
}

TEST_F(SchemaTest, ChangingTheIdentifierCarriesIntoEveryTable)
{
    const QStringList tables = tablesHoldingObjects();
    populateObject(20);
    populateObject(21);
    // The counts are taken per table before the change, so the move can be compared row for row.
    std::map<QString, qlonglong> before;
    for (const QString& t : tables)
        before[t] = rowsOf(t, 20);

    // Changing the identifier through OBJ_VIEW has to carry the new value into every table holding
    // object rows.
    run("update OBJ_VIEW set ID_OBJ = :NEW_ID where ID_OBJ = :OLD_ID", {{"NEW_ID", 25.0}, {"OLD_ID", 20.0}});

    for (const QString& t : tables) {
        EXPECT_EQ(rowsOf(t, 20), 0) << t.toStdString();
        EXPECT_EQ(rowsOf(t, 25), before[t]) << t.toStdString();
    }
    // The element note still belongs to its element under the new identifier.
    EXPECT_EQ(value("select TECH_NOTES from OBJ_ELEMS_WALL where ID_OBJ = 25 and OBJ_SUB_CODE = 'А'").toString(),
              QStringLiteral("тріщини"));
}

TEST_F(SchemaTest, LettersAreUniqueWithinOneObjectOnly)
{
    addObject(30);
    addObject(31);
    addLetter(30, QStringLiteral("А"));
    addLetter(30, QStringLiteral("Б"));
    // The same letter is refused for the same object however it arrives: a direct insert, an
    // insert through OBJECTS_VIEW, or an update that renames Б to А.
    EXPECT_THROW(addLetter(30, QStringLiteral("А")), fb::Error);
    EXPECT_THROW(run("insert into OBJECTS_VIEW (ID_OBJ, OBJ_SUB_CODE, PURPOSE_CODE) values (30, 'А', 1)"), fb::Error);
    EXPECT_THROW(run("update OBJECTS_VIEW set OBJ_SUB_CODE = 'А' where ID_OBJ = 30 and OBJ_SUB_CODE = 'Б'"), fb::Error);
    // The same letter under another object is accepted, and the count of 2 is А of objects 30 and
    // 31.
    EXPECT_NO_THROW(addLetter(31, QStringLiteral("А")));
    EXPECT_EQ(count("select count(*) from OBJECTS where OBJ_SUB_CODE = 'А'"), 2);
}

TEST_F(SchemaTest, ObjViewNeverReturnsAPassword)
{
    // An older database may still hold a plain password.
    run("update EXECUTORS set PASSWORDS = 'admin' where CODE = 1");
    addObject(40);
    addObject(41);
    run("update OBJ set EXECUTER_CODE = 2 where ID_OBJ = 41");
    // The view is joined back to EXECUTORS on the executor code, so the name and rights it shows
    // can be compared with the source row.
    const auto viewRows = rows("select v.PASSWORDS, v.EXECUTOR_NAME, v.RIGHTS_FLAG, e.NAME, e.RIGHTS_FLAG "
                               "from OBJ_VIEW v join EXECUTORS e on e.CODE = v.EXECUTER_CODE");
    ASSERT_EQ(viewRows.size(), 2u);
    for (const QVariantList& r : viewRows) {
        // PASSWORDS must be null in every view row, whatever the table holds.
        EXPECT_TRUE(r[0].isNull()) << r[0].toString().toStdString();
        EXPECT_EQ(r[1], r[3]); // the executor columns themselves come through
        EXPECT_EQ(r[2], r[4]);
    }
}

TEST_F(SchemaTest, DirectoryKeysAllowSharedCodesUnderDifferentParents)
{
    struct Case {
        const char* insert;
        bool accepted;
    };
    // Cities are keyed by district and code, streets by district, settlement and code, owners by
    // kind and code. Each refused insert repeats an earlier key with only the name changed, so
    // these cases must run in this order in one transaction.
    const Case cases[] = {
        {"insert into CITIES (DISTRICT_CODE, CODE, NAME) values (1, 90, 'Перше')", true},
        {"insert into CITIES (DISTRICT_CODE, CODE, NAME) values (2, 90, 'Інший район')", true},
        {"insert into CITIES (DISTRICT_CODE, CODE, NAME) values (1, 90, 'Двійник')", false},
        {"insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (1, 1, 900, 'вул. Нова')", true},
        {"insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (1, 2, 900, 'вул. Нова')", true},
        {"insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (2, 1, 900, 'вул. Нова')", true},
        {"insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (1, 1, 900, 'вул. Двійник')", false},
        {"insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 77, 'Особа')", true},
        {"insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (2, 77, 'ТОВ Садиба')", true},
        {"insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 77, 'Двійник')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        // A refused insert must raise fb::Error; an accepted one must not throw at all.
        if (c.accepted)
            EXPECT_NO_THROW(run(c.insert));
        else
            EXPECT_THROW(run(c.insert), fb::Error);
    }
}

// ------------------------------------------------- edits through views

TEST_F(SchemaTest, ObjViewEditsLandInObj)
{
    // An insert through OBJ_VIEW must create the OBJ row with the given values.
    run("insert into OBJ_VIEW (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, MOUNT_KOEFF, "
        "SEISMICITY_OBJ, EXECUTER_CODE) values (50, 1, 1, 1, 1, 'новий з кодом 50', 1.25, 1, 1)");
    auto obj = rows("select NUMBER, MOUNT_KOEFF, USAGE_FLAG from OBJ where ID_OBJ = 50");
    ASSERT_EQ(obj.size(), 1u);
    EXPECT_EQ(obj[0][0].toString(), QStringLiteral("новий з кодом 50"));
    EXPECT_EQ(obj[0][1].toDouble(), 1.25);
    // USAGE_FLAG is not given, yet it must read 0 after the insert.
    EXPECT_EQ(obj[0][2], QVariant(0)) << "a new object is free, not in an unknown lock state";

    // REGION_NAME is written but not stored: the view keeps showing the name from REGIONS for
    // region code 1.
    run("update OBJ_VIEW set INVENT_CODE = 'І-17', SUPERVISOR_CODE = 2, INVENT_DATE = :D, "
        "REGION_NAME = 'не записується' where ID_OBJ = 50",
        {{"D", QDate(2024, 3, 1)}});
    obj = rows("select INVENT_CODE, SUPERVISOR_CODE, INVENT_DATE from OBJ where ID_OBJ = 50");
    ASSERT_EQ(obj.size(), 1u);
    EXPECT_EQ(obj[0][0].toString(), QStringLiteral("І-17"));
    EXPECT_EQ(obj[0][1].toInt(), 2);
    EXPECT_EQ(obj[0][2].toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(value("select REGION_NAME from OBJ_VIEW where ID_OBJ = 50"),
              value("select NAME from REGIONS where CODE = 1"));
    EXPECT_EQ(value("select SUPERVISERS_NAME from OBJ_VIEW where ID_OBJ = 50"),
              value("select NAME from SUPERVISERS where CODE = 2"));

    // Renaming through the view moves the row; the old identifier is gone and the other columns
    // come along.
    run("update OBJ_VIEW set ID_OBJ = 51 where ID_OBJ = 50");
    EXPECT_EQ(count("select count(*) from OBJ where ID_OBJ = 50"), 0);
    EXPECT_EQ(value("select INVENT_CODE from OBJ where ID_OBJ = 51").toString(), QStringLiteral("І-17"));

    run("delete from OBJ_VIEW where ID_OBJ = 51");
    // Zero rows in all of OBJ holds because the Work database copy starts with no objects and
    // object 51 was the only one added.
    EXPECT_EQ(count("select count(*) from OBJ"), 0);
}

TEST_F(SchemaTest, ObjectsViewEditsLandInTheLetterAndItsNotes)
{
    addObject(60);
    // One insert through OBJECTS_VIEW fills both OBJECTS and OBJECTS_TECH_NOT. The dictionary name
    // given is not stored.
    run("insert into OBJECTS_VIEW (ID_OBJ, OBJ_SUB_CODE, PURPOSE_CODE, B_TYPE, VOLUME, NAME_OBJECT, TECH_NOTES, "
        "SINGLE_NOTES, ELEMENTS_DICTIONARY_NAME_FULL) values (60, 'А', 1, 1, 270, 'Житловий будинок', 'Добрий стан', "
        "'Без зауважень', 'не записується')");
    EXPECT_EQ(value("select VOLUME from OBJECTS where ID_OBJ = 60 and OBJ_SUB_CODE = 'А'").toDouble(), 270.0);
    auto notes = rows("select NAME_OBJECT, TECH_NOTES, SINGLE_NOTES from OBJECTS_TECH_NOT where ID_OBJ = 60");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (QVariantList{QStringLiteral("Житловий будинок"), QStringLiteral("Добрий стан"),
                                      QStringLiteral("Без зауважень")}));

    // Rows hanging below the letter follow a renamed letter.
    const fb::Params key{{"ID", 60.0}, {"L", QStringLiteral("А")}};
    // One row in each per-letter table under А, so the rename below can be checked table by table.
    run("insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE) values (:ID, :L, 1930100001)", key);
    run("insert into OBJECT_ELEM_NOT (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, TECH_NOTES) values (:ID, :L, 1930100001, 'т')",
        key);
    run("insert into OBJECT_ADDITIONALS (ID_OBJ, OBJ_SUB_CODE, CODE_ADDITION) values (:ID, :L, 1)", key);
    run("insert into ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE) values (:ID, :L, 1, 1)", key);
    run("insert into OBJECT_NOTES (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE) values (:ID, :L, 2070300002)", key);

    // One update renames А to А1, changes the volume and the name, and clears TECH_NOTES. Each of
    // the seven letter tables must then hold exactly one row under А1 and none under А.
    run("update OBJECTS_VIEW set OBJ_SUB_CODE = 'А1', VOLUME = 300, NAME_OBJECT = 'Будинок з прибудовою', "
        "TECH_NOTES = null where ID_OBJ = 60 and OBJ_SUB_CODE = 'А'");
    const QStringList letterTables = words("OBJECTS OBJECTS_TECH_NOT OBJECT_ELEMENTS OBJECT_ELEM_NOT "
                                           "OBJECT_ADDITIONALS ANALOGS_ADDS OBJECT_NOTES");
    for (const QString& t : letterTables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(count("select count(*) from " + t + " where ID_OBJ = 60 and OBJ_SUB_CODE = 'А'"), 0);
        EXPECT_EQ(count("select count(*) from " + t + " where ID_OBJ = 60 and OBJ_SUB_CODE = 'А1'"), 1);
    }
    EXPECT_EQ(value("select VOLUME from OBJECTS where OBJ_SUB_CODE = 'А1'").toDouble(), 300.0);
    notes = rows("select NAME_OBJECT, TECH_NOTES, SINGLE_NOTES from OBJECTS_TECH_NOT where ID_OBJ = 60");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0][0].toString(), QStringLiteral("Будинок з прибудовою"));
    EXPECT_TRUE(notes[0][1].isNull());
    // SINGLE_NOTES is not in the update, so it keeps its value.
    EXPECT_EQ(notes[0][2].toString(), QStringLiteral("Без зауважень"));

    // Deleting the letter through the view empties every letter table for the object, but OBJ
    // keeps its row.
    run("delete from OBJECTS_VIEW where ID_OBJ = 60 and OBJ_SUB_CODE = 'А1'");
    for (const QString& t : letterTables)
        EXPECT_EQ(rowsOf(t, 60), 0) << t.toStdString();
    EXPECT_EQ(rowsOf("OBJ", 60), 1) << "deleting a letter keeps its object";
}

TEST_F(SchemaTest, ObjectsOwnerEditsLandInObjOwner)
{
    addObject(70);
    // Two owners share code 5 under different kinds, so the link has to be told apart by kind as
    // well as code.
    run("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME, OWNER_IIN) values (1, 5, 'Петренко Іван', '1234567890')");
    run("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (2, 5, 'ТОВ Садиба')");

    // The written owner name is not stored; the view shows the name from OWNER.
    run("insert into OBJECTS_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT, OWNER_NAME) "
        "values (70, 1, 5, 1.2, 'не записується')");
    EXPECT_EQ(value("select OWNER_PERSENT from OBJ_OWNER where ID_OBJ = 70 and OWNER_TYPE = 1 and OWNER_CODE = 5")
                  .toDouble(),
              1.2);
    EXPECT_EQ(value("select OWNER_NAME from OBJECTS_OWNER where ID_OBJ = 70").toString(), QStringLiteral("Петренко Іван"));
    EXPECT_EQ(value("select OWNER_NAME from OWNER where OWNER_TYPE = 1 and OWNER_CODE = 5").toString(),
              QStringLiteral("Петренко Іван"));

    // Changing OWNER_TYPE moves the link to the other owner, and the shown name follows that
    // owner.
    run("update OBJECTS_OWNER set OWNER_TYPE = 2, OWNER_PERSENT = 1.0 "
        "where ID_OBJ = 70 and OWNER_TYPE = 1 and OWNER_CODE = 5");
    const auto links = rows("select OWNER_TYPE, OWNER_CODE, OWNER_PERSENT from OBJ_OWNER where ID_OBJ = 70");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], (QVariantList{2, 5, 1.0}));
    EXPECT_EQ(value("select OWNER_NAME from OBJECTS_OWNER where ID_OBJ = 70").toString(), QStringLiteral("ТОВ Садиба"));

    run("delete from OBJECTS_OWNER where ID_OBJ = 70 and OWNER_TYPE = 2 and OWNER_CODE = 5");
    EXPECT_EQ(rowsOf("OBJ_OWNER", 70), 0);
    // The count of 2 holds because the two owners added here are the only OWNER rows in the Work
    // database copy.
    EXPECT_EQ(count("select count(*) from OWNER"), 2) << "an owner record outlives its link";
}

// One case per element group: the group's object view, tied to the group by
// the reference view of the same group.
class ElementViewTest : public SchemaTest, public ::testing::WithParamInterface<ElementGroup> {
protected:
    // The group's object view, the one written to in the test.
    QString view() const { return QString::fromLatin1(GetParam().objectView); }

    // Two element codes of the group, as the reference base files them.
    std::pair<double, double> twoCodesOfTheGroup()
    {
        // The first two distinct element codes of the group in code order. If fewer exist, a
        // std::runtime_error is thrown, which gtest reports as a failure of the case.
        const auto codes = rows(QStringLiteral("select distinct CONSTR_CODE from %1 order by 1")
                                    .arg(QString::fromLatin1(GetParam().referenceView)));
        if (codes.size() < 2)
            throw std::runtime_error("the demo reference base has fewer than two elements in this group");
        return {codes[0][0].toDouble(), codes[1][0].toDouble()};
    }

    // In how many of the thirteen views the element row shows.
    int viewsShowing(double code)
    {
        int n = 0;
        for (const ElementGroup& g : kElementGroups)
            n += count(QStringLiteral("select count(*) from %1 where CONSTR_CODE = :C").arg(QString::fromLatin1(g.objectView)),
                       {{"C", code}}) > 0;
        return n;
    }
};

TEST_P(ElementViewTest, InsertUpdateAndDeleteLandInTheElementTables)
{
    const auto [first, second] = twoCodesOfTheGroup();
    addObject(80);
    addLetter(80, QStringLiteral("А"));
    addLetter(80, QStringLiteral("Б"));

    // The insert carries a dictionary name that must not be stored. The values land in
    // OBJECT_ELEMENTS and the note in OBJECT_ELEM_NOT.
    run("insert into " + view() + " (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, PERCENTAGE_OLD, KOEFF, WEAR_PERCENTAGE, "
        "TECH_NOTES, NAME_FULL) values (80, 'А', :C, 12.5, 1.1, 20, 'тріщини', 'не записується')",
        {{"C", first}});
    auto base = rows("select PERCENTAGE_OLD, KOEFF, WEAR_PERCENTAGE from OBJECT_ELEMENTS "
                     "where ID_OBJ = 80 and OBJ_SUB_CODE = 'А' and CONSTR_CODE = :C",
                     {{"C", first}});
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0], (QVariantList{12.5, 1.1, 20.0}));
    EXPECT_EQ(value("select TECH_NOTES from OBJECT_ELEM_NOT where ID_OBJ = 80 and OBJ_SUB_CODE = 'А' "
                    "and CONSTR_CODE = :C", {{"C", first}}).toString(),
              QStringLiteral("тріщини"));
    // The view shows the element's name from ELEMENTS_DICTIONARY, not the name written.
    EXPECT_EQ(value("select NAME_FULL from " + view() + " where CONSTR_CODE = :C", {{"C", first}}),
              value("select NAME_FULL from ELEMENTS_DICTIONARY where CONSTR_CODE = :C", {{"C", first}}));
    EXPECT_EQ(viewsShowing(first), 1) << "an element shows in its own group only";

    // A key change moves the row and its note to the new element and letter.
    run("update " + view() + " set CONSTR_CODE = :NEW_C, OBJ_SUB_CODE = 'Б', KOEFF = 1.3, TECH_NOTES = 'оновлено' "
        "where ID_OBJ = 80 and OBJ_SUB_CODE = 'А' and CONSTR_CODE = :C",
        {{"NEW_C", second}, {"C", first}});
    EXPECT_EQ(count("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 80 and OBJ_SUB_CODE = 'А'"), 0);
    EXPECT_EQ(count("select count(*) from OBJECT_ELEM_NOT where ID_OBJ = 80 and OBJ_SUB_CODE = 'А'"), 0);
    base = rows("select PERCENTAGE_OLD, KOEFF from OBJECT_ELEMENTS "
                "where ID_OBJ = 80 and OBJ_SUB_CODE = 'Б' and CONSTR_CODE = :C",
                {{"C", second}});
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0], (QVariantList{12.5, 1.3}));
    EXPECT_EQ(value("select TECH_NOTES from " + view() + " where ID_OBJ = 80 and OBJ_SUB_CODE = 'Б'").toString(),
              QStringLiteral("оновлено"));

    // Setting the note to null through the view must read back as null.
    run("update " + view() + " set TECH_NOTES = null where ID_OBJ = 80 and OBJ_SUB_CODE = 'Б'");
    EXPECT_TRUE(value("select TECH_NOTES from " + view() + " where ID_OBJ = 80 and OBJ_SUB_CODE = 'Б'").isNull());

    // Deleting the element removes both its row and its note, while both letters stay.
    run("delete from " + view() + " where ID_OBJ = 80 and OBJ_SUB_CODE = 'Б' and CONSTR_CODE = :C", {{"C", second}});
    EXPECT_EQ(rowsOf("OBJECT_ELEMENTS", 80), 0);
    EXPECT_EQ(rowsOf("OBJECT_ELEM_NOT", 80), 0);
    EXPECT_EQ(rowsOf("OBJECTS", 80), 2) << "deleting an element keeps the letters";
}

// Thirteen instances, one per group, each named after its object view.
INSTANTIATE_TEST_SUITE_P(ThirteenGroups, ElementViewTest, ::testing::ValuesIn(kElementGroups),
                         [](const ::testing::TestParamInfo<ElementGroup>& info) {
                             return std::string(info.param.objectView);
                         });

// ------------------------------------------------ address delete check

TEST_F(SchemaTest, AddressCheckAnswersPerLevel)
{
    // The object stands in region 1, district 1, settlement 2, street 3. In the cases, -1 fills
    // the levels a check does not use, and P_OBJ_CODE -1 is passed for every call.
    addObject(90, /*district*/ 1, /*city*/ 2, /*street*/ 3, /*region*/ 1);
    struct Case {
        const char* what;
        int region, district, city, street, level;
        int expected;
    };
    // Lower-level codes are unique only under their parents. District 2 with settlement 2 is
    // therefore not in use, although settlement code 2 is in use in district 1; street 3 of
    // settlement 1, or of district 2, is likewise free.
    const Case cases[] = {
        {"region in use", 1, -1, -1, -1, 1, 1},
        {"region unused", 3, -1, -1, -1, 1, 0},
        {"district in use", -1, 1, -1, -1, 2, 1},
        {"district unused", -1, 2, -1, -1, 2, 0},
        {"settlement in use", -1, 1, 2, -1, 3, 1},
        {"same settlement code in another district", -1, 2, 2, -1, 3, 0},
        {"other settlement of the district", -1, 1, 3, -1, 3, 0},
        {"street in use", -1, 1, 2, 3, 4, 1},
        {"other street of the settlement", -1, 1, 2, 4, 4, 0},
        {"same street code in another settlement", -1, 1, 1, 3, 4, 0},
        {"same street code in another district", -1, 2, 2, 3, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = rows("select OBJECT_EXIST from TEST_DEL_ADRESS(:P_OBJ_CODE, :REGION_CODE, "
                                 ":DISTRICT_CODE, :CITY_CODE, :STREET_CODE, :LEVEL_ADRESS)",
                                 {{"P_OBJ_CODE", -1.0}, {"REGION_CODE", c.region}, {"DISTRICT_CODE", c.district},
                                  {"CITY_CODE", c.city}, {"STREET_CODE", c.street}, {"LEVEL_ADRESS", c.level}});
        ASSERT_EQ(answer.size(), 1u);
        // Only "is 1" is compared, so any other answer counts as not in use.
        EXPECT_EQ(answer[0][0].toInt() == 1, c.expected == 1);
    }
    // Once the object is gone nothing is in use any more.
    run("delete from OBJ where ID_OBJ = 90");
    // After the only object is deleted, the street check may no longer answer 1.
    EXPECT_NE(value("select OBJECT_EXIST from TEST_DEL_ADRESS(-1, -1, 1, 2, 3, 4)").toInt(), 1);
}

// ------------------------------------------------------ analog copy

// One element of an analog as the reference views show it.
struct AnalogElement {
    QString group;    // object view of its group
    QString name;
    double price = 0;
    // The weight is the base PERCENTAGE, or the chosen sector's column when that is set.
    double weight = 0; // for the chosen sector
};

// A null basementHeight is passed as a database null; the expectations then use a foundation
// factor of 1.0.
struct CopyCase {
    int type, code, sector;
    QVariant basementHeight;
    double wear;
};

// Helpers for copying analogs into letters.
class AnalogTest : public SchemaTest {
protected:
    // The analog's elements by code, read through the thirteen reference views.
    std::map<double, AnalogElement> analogElements(int type, int code, int sector)
    {
        // Reads the analog's rows from every reference view, keyed by element code, and records
        // the object view of the group where each row was found.
        std::map<double, AnalogElement> elements;
        for (const ElementGroup& g : kElementGroups) {
            for (const auto& r : rows(QStringLiteral("select CONSTR_CODE, NAME_FULL, PRICE, PERCENTAGE, PERCENTAGE_S1, "
                                                     "PERCENTAGE_S2, PERCENTAGE_S3, PERCENTAGE_S4 from %1 "
                                                     "where OBJ_TYPE = :T and OBJ_CODE = :C")
                                          .arg(QString::fromLatin1(g.referenceView)),
                                      {{"T", type}, {"C", code}})) {
                QVariant weight = r[3];
                // Sectors 1 to 4 pick columns PERCENTAGE_S1 to PERCENTAGE_S4 (r[4] to r[7]). A
                // null sector value, or sector 0, keeps the base PERCENTAGE. For example, sector 3
                // with PERCENTAGE_S3 null falls back to PERCENTAGE.
                if (sector >= 1 && sector <= 4 && !r[3 + sector].isNull())
                    weight = r[3 + sector];
                elements[r[0].toDouble()] = {QString::fromLatin1(g.objectView), r[1].toString(), r[2].toDouble(),
                                             weight.toDouble()};
            }
        }
        return elements;
    }

    // The four runner-up lists map to parameters 2 to 5, so element k-2 of each list goes to
    // number k. The all-zero defaults pass no runner-ups.
    void copyAnalog(int type, int code, const QString& letter, double id, int sector, double wear,
                    const QVariantList& runnersUp = {0, 0, 0.0, 0}, const QVariantList& subCodes = {0, 0, 0, 0},
                    const QVariantList& volumes = {0.0, 0.0, 0.0, 0.0}, const QVariantList& deltas = {0.0, 0.0, 0.0, 0.0})
    {
        fb::Params p{{"TYPE_ANALOG", type}, {"CODE_ANALOG", code}, {"OBJ_SUB_CODE_WORK", letter},
                     {"OBJ_CODE_WORK", id}, {"NUMBER_SECTOR", sector}, {"WEAR_PERC", wear}};
        for (int k = 2; k <= 5; ++k) {
            p.named[QStringLiteral("A_C_%1").arg(k)] = runnersUp[k - 2];
            p.named[QStringLiteral("A_S_C_%1").arg(k)] = subCodes[k - 2];
            p.named[QStringLiteral("VOL_%1").arg(k)] = volumes[k - 2];
            p.named[QStringLiteral("DEL_%1").arg(k)] = deltas[k - 2];
        }
        run("EXECUTE PROCEDURE COPY_ANALOG(:TYPE_ANALOG, :CODE_ANALOG, :OBJ_SUB_CODE_WORK, :OBJ_CODE_WORK, "
            ":NUMBER_SECTOR, :WEAR_PERC, :A_C_2, :A_C_3, :A_C_4, :A_C_5, :A_S_C_2, :A_S_C_3, :A_S_C_4, :A_S_C_5, "
            ":VOL_2, :VOL_3, :VOL_4, :VOL_5, :DEL_2, :DEL_3, :DEL_4, :DEL_5)",
            p);
    }

    // The letter names its analog before the copy, as the analog choice writes it.
    void nameAnalog(double id, const QString& letter, int type, int code, const QVariant& subCode, double volume,
                    double delta)
    {
        // Writes the chosen analog into the letter's own columns, which COPY_ANALOG then lists
        // among the analogs considered.
        run("update OBJECTS set ANALOG_TYPE = :T, ANALOG_CODE = :C, ANALOG_SUB_CODE = :S, ANALOG_VOLUME = :V, "
            "ANALOG_DELTA = :D where ID_OBJ = :ID and OBJ_SUB_CODE = :L",
            {{"T", type}, {"C", code}, {"S", subCode}, {"V", volume}, {"D", delta}, {"ID", id}, {"L", letter}});
    }

    // Up to three other analog codes of the same type, in code order.
    QVariantList otherAnalogsOfTheSection(int type, int code)
    {
        QVariantList codes;
        for (const auto& r : rows("select first 3 OBJ_CODE from NDI_MAIN_VIEW where OBJ_TYPE = :T and OBJ_CODE <> :C "
                                  "order by OBJ_CODE", {{"T", type}, {"C", code}}))
            codes << r[0];
        return codes;
    }

    std::set<double> elementCodesOf(double id, const QString& letter)
    {
        std::set<double> codes;
        for (const auto& r : rows("select CONSTR_CODE from OBJECT_ELEMENTS where ID_OBJ = :ID and OBJ_SUB_CODE = :L",
                                  {{"ID", id}, {"L", letter}}))
            codes.insert(r[0].toDouble());
        return codes;
    }

    std::set<double> codesOf(const std::map<double, AnalogElement>& elements)
    {
        std::set<double> codes;
        for (const auto& [code, e] : elements)
            codes.insert(code);
        return codes;
    }
};

class CopyAnalogTest : public AnalogTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyAnalogTest, FillsTheLetterFromTheAnalog)
{
    const CopyCase c = GetParam();
    addObject(100);
    // Letter А takes c.type as its purpose. Letter Б gets one element, so the end of the test can
    // show that the copy did not touch it.
    addLetter(100, QStringLiteral("А"), 1, c.type);
    addLetter(100, QStringLiteral("Б"));
    run("update OBJECTS set BASEMENT_HEIGHT = :H, WEAR_PERCENTAGE = :W where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'",
        {{"H", c.basementHeight}, {"W", c.wear}});
    run("insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE) values (100, 'Б', 1930100001)");
    const QVariant analogSub = value("select OBJ_SUB_CODE from NDI_MAIN_VIEW where OBJ_TYPE = :T and OBJ_CODE = :C",
                                     {{"T", c.type}, {"C", c.code}});
    nameAnalog(100, QStringLiteral("А"), c.type, c.code, analogSub, 301.5, 1.91);
    const QVariantList others = otherAnalogsOfTheSection(c.type, c.code);
    ASSERT_EQ(others.size(), 3);

    // The runner-ups are the three other analogs, with sub codes 0, 3, 0, volumes 310, 320, 330
    // and deltas 2.5, -1.5, 7.25. The fourth is 0, that is none.
    copyAnalog(c.type, c.code, QStringLiteral("А"), 100, c.sector, c.wear,
               {others[0], others[1], others[2].toDouble(), 0}, {0, 3, 0, 0}, {310.0, 320.0, 330.0, 0.0},
               {2.5, -1.5, 7.25, 0.0});

    // Expected element rows, computed from the analog's rows.
    const auto analog = analogElements(c.type, c.code, c.sector);
    ASSERT_FALSE(analog.empty());
    // The foundation group is scaled by the basement height, every other group by 1.0. weightNew
    // rounds factor × weight to two decimals, ties to even; for example, a factor of 0.9 on a
    // weight of 20 gives 18.00. total is the sum of the corrected weights.
    const double basement = c.basementHeight.isNull() ? 1.0 : c.basementHeight.toDouble();
    std::map<double, double> koeff, weightNew;
    double total = 0;
    for (const auto& [code, e] : analog) {
        koeff[code] = e.group == QLatin1String("OBJ_ELEMS_FOUND") ? basement : 1.0;
        weightNew[code] = roundEven(koeff[code] * e.weight * 100) / 100;
        total += weightNew[code];
    }
    // The letter receives exactly the analog's element codes, no more and no fewer.
    EXPECT_EQ(elementCodesOf(100, QStringLiteral("А")), codesOf(analog));

    double sumAdd = 0;
    for (const auto& [code, e] : analog) {
        SCOPED_TRACE(QStringLiteral("element %1").arg(code, 0, 'f', 0).toStdString());
        const auto r = rows("select PRICE_OLD, PRICE_NEW, UNITARY_PRICE_OLD, UNITARY_PRICE, KOEFF, USER_KOEFF, "
                            "PERCENTAGE_OLD, PERCENTAGE_NEW, PERCENTAGE_ADD, WEAR_PERCENTAGE, WEAR_PERCENTAGE_RES, "
                            "NAME_FULL from " + e.group + " where ID_OBJ = 100 and OBJ_SUB_CODE = 'А' and CONSTR_CODE = :C",
                            {{"C", code}});
        ASSERT_EQ(r.size(), 1u) << "the element shows in the object view of its reference group";
        // The share of each corrected weight in the total, in percent to two decimals. For
        // example, 18 out of a total of 72 gives 18 × 10000 / 72 = 2500, which becomes 25.00.
        const double add = roundEven(weightNew[code] * 100 * 100 / total) / 100;
        // Both prices and the old unit price are the analog's price, and the new unit price is the
        // factor times that price. For example, a price of 100 with factor 1.1 gives 110.
        EXPECT_DOUBLE_EQ(r[0][0].toDouble(), e.price);
        EXPECT_DOUBLE_EQ(r[0][1].toDouble(), e.price);
        EXPECT_DOUBLE_EQ(r[0][2].toDouble(), e.price);
        EXPECT_DOUBLE_EQ(r[0][3].toDouble(), koeff[code] * e.price);
        EXPECT_DOUBLE_EQ(r[0][4].toDouble(), koeff[code]);
        EXPECT_DOUBLE_EQ(r[0][5].toDouble(), 1.0);
        EXPECT_DOUBLE_EQ(r[0][6].toDouble(), e.weight);
        EXPECT_DOUBLE_EQ(r[0][7].toDouble(), weightNew[code]);
        EXPECT_DOUBLE_EQ(r[0][8].toDouble(), add);
        EXPECT_DOUBLE_EQ(r[0][9].toDouble(), c.wear);
        // The resulting wear is the share times the letter's wear, divided by 100. For example, a
        // share of 25 with wear 35 gives 8.75.
        EXPECT_NEAR(r[0][10].toDouble(), add * c.wear / 100, 1e-9);
        EXPECT_EQ(r[0][11].toString(), e.name);
        sumAdd += r[0][8].toDouble();
    }
    // Each share is rounded on its own, so the sum may miss 100 by up to 0.01 per element.
    EXPECT_NEAR(sumAdd, 100.0, 0.01 * analog.size()) << "corrected weights share out 100 %";

    // Extensions and "в тому числі" come from the analog.
    EXPECT_EQ(count("select count(*) from OBJECT_ADDITIONALS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'"),
              count("select count(*) from NDI_VIEW_ADDITIONALS where OBJ_TYPE = :T and OBJ_CODE = :C",
                    {{"T", c.type}, {"C", c.code}}));
    EXPECT_EQ(rows("select CONSTR_CODE, PERCENTAGE from OBJECT_NOTES where ID_OBJ = 100 and OBJ_SUB_CODE = 'А' "
                   "order by CONSTR_CODE"),
              rows("select CONSTR_CODE, PERCENTAGE from NDI_VIEW_NOTES where OBJ_TYPE = :T and OBJ_CODE = :C "
                   "order by CONSTR_CODE", {{"T", c.type}, {"C", c.code}}));

    // The analogs considered: the chosen one as the letter names it, then the runners-up.
    const auto considered = rows("select ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, VOLUME, DELTA from ANALOGS_ADDS "
                                 "where ID_OBJ = 100 and OBJ_SUB_CODE = 'А' order by DELTA");
    const std::vector<QVariantList> expected = {
        {c.type, others[1], 3, 320.0, -1.5},
        {c.type, c.code, analogSub, 301.5, 1.91},
        {c.type, others[0], QVariant(), 310.0, 2.5},
        {c.type, others[2], QVariant(), 330.0, 7.25},
    };
    ASSERT_EQ(considered.size(), expected.size());
    // Values are compared as strings with a NULL marker, so integer and double forms of one value
    // compare equal while null stays distinct from empty.
    for (size_t i = 0; i < expected.size(); ++i)
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(considered[i][col].isNull() ? QString("NULL") : considered[i][col].toString(),
                      expected[i][col].isNull() ? QString("NULL") : expected[i][col].toString())
                << "row " << i << " column " << col;

    EXPECT_EQ(elementCodesOf(100, QStringLiteral("Б")), (std::set<double>{1930100001}))
        << "the other letter is untouched";
}

// The five samples cover sectors 0, 1, 3 and 4, both null and numeric basement heights, and wear
// from 0 to 40 across two analog types.
INSTANTIATE_TEST_SUITE_P(
    SampleAnalogs, CopyAnalogTest,
    ::testing::Values(CopyCase{1, 2, 3, 1.1, 35}, CopyCase{1, 2, 1, QVariant(), 0},
                      CopyCase{1, 1, 0, 0.9, 12.5}, CopyCase{1, 4, 0, QVariant(), 20} /* prices from the dictionary */,
                      CopyCase{2, 1, 4, QVariant(), 40}),
    [](const ::testing::TestParamInfo<CopyCase>& info) {
        return "Analog" + std::to_string(info.param.type) + "_" + std::to_string(info.param.code) + "Sector"
               + std::to_string(info.param.sector);
    });

TEST_F(AnalogTest, AnotherAnalogReplacesTheFirstAndDelAnalogUndoesIt)
{
    addObject(110);
    addLetter(110, QStringLiteral("А"));
    addLetter(110, QStringLiteral("Б"));
    // Both letters are filled from different analogs, and a note is added to an element of А. This
    // shows that replacing and deleting affect one letter only.
    copyAnalog(1, 2, QStringLiteral("А"), 110, 3, 30);
    copyAnalog(1, 1, QStringLiteral("Б"), 110, 0, 10);
    run("update OBJ_ELEMS_WALL set TECH_NOTES = 'тріщини' where ID_OBJ = 110 and OBJ_SUB_CODE = 'А'");
    ASSERT_GT(count("select count(*) from OBJECT_ELEM_NOT where ID_OBJ = 110 and OBJ_SUB_CODE = 'А'"), 0);
    const QStringList letterTables =
        words("OBJECT_ELEMENTS OBJECT_ELEM_NOT OBJECT_ADDITIONALS OBJECT_NOTES ANALOGS_ADDS");
    std::map<QString, qlonglong> otherLetter;
    for (const QString& t : letterTables)
        otherLetter[t] = count("select count(*) from " + t + " where ID_OBJ = 110 and OBJ_SUB_CODE = 'Б'");

    // A runner-up equal to the chosen analog or repeated is listed once.
    copyAnalog(1, 1, QStringLiteral("А"), 110, 0, 30, {1, 3, 3.0, 0});
    EXPECT_EQ(elementCodesOf(110, QStringLiteral("А")), codesOf(analogElements(1, 1, 0)));
    EXPECT_EQ(count("select count(*) from OBJECT_ELEM_NOT where ID_OBJ = 110 and OBJ_SUB_CODE = 'А'"), 0)
        << "notes of the replaced elements are gone";
    EXPECT_EQ(rows("select ANALOG_CODE from ANALOGS_ADDS where ID_OBJ = 110 and OBJ_SUB_CODE = 'А' order by 1"),
              (std::vector<QVariantList>{{1}, {3}}));

    // DEL_ANALOG must empty every per-letter analog table of А while leaving Б's counts exactly as
    // recorded before.
    run("EXECUTE PROCEDURE DEL_ANALOG(:OBJ_SUB_CODE_WORK, :OBJ_CODE_WORK)",
        {{"OBJ_SUB_CODE_WORK", QStringLiteral("А")}, {"OBJ_CODE_WORK", 110.0}});
    for (const QString& t : letterTables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(count("select count(*) from " + t + " where ID_OBJ = 110 and OBJ_SUB_CODE = 'А'"), 0);
        EXPECT_EQ(count("select count(*) from " + t + " where ID_OBJ = 110 and OBJ_SUB_CODE = 'Б'"), otherLetter[t]);
    }
    EXPECT_EQ(count("select count(*) from OBJECTS where ID_OBJ = 110"), 2) << "the letter itself stays";
}

// ------------------------------------------------- report procedures

// A sample object: a house А with an extension а1 (both kind 1), a shed Б
// (kind 2) and a cellar В (kind 3), two owners, the house filled from analog 1-1.
class ReportProcedureTest : public AnalogTest {
protected:
    // devalCode points into DEVALUATION. rebuild and invent are the prices written to the letter,
    // from which the expected totals are summed.
    struct Letter {
        QString code;
        int kind, purpose, devalCode;
        double rebuild, invent;
    };
    // А and а1 are kind 1, so they make up the main totals; Б and В count only in the overall
    // totals.
    const std::vector<Letter> letters = {
        {QStringLiteral("А"), 1, 1, 5, 100000.0, 80000.0},
        {QStringLiteral("а1"), 1, 2, 6, 20000.0, 15000.0},
        {QStringLiteral("Б"), 2, 3, 7, 5000.0, 3000.0},
        {QStringLiteral("В"), 3, 6, 4, 2000.0, 1000.0},
    };
    static constexpr double kId = 500;
    const QDate inventDate{2024, 5, 14};

    // The letters are inserted through OBJECTS_VIEW so that their names land in OBJECTS_TECH_NOT.
    // Letter А is then filled from analog 1-1, which gives it elements in every group. The kind-2
    // owner is linked before the kind-1 owner, so the owner string's order comes from the kind,
    // not from the insert order.
    void SetUp() override
    {
        addObject(kId, 1, 1, 1);
        run("update OBJ set INVENT_DATE = :D, CALCULATION_DATE = :D, SUPERVISOR_CODE = 1, SEISMICITY_OBJ = 2 "
            "where ID_OBJ = :ID", {{"D", inventDate}, {"ID", kId}});
        for (const Letter& l : letters) {
            run("insert into OBJECTS_VIEW (ID_OBJ, OBJ_SUB_CODE, B_TYPE, PURPOSE_CODE, DEVAL_CODE, REBUILD_PRICE, "
                "INVENT_PRICE, NAME_OBJECT) values (:ID, :L, :B, :P, :DV, :R, :I, :N)",
                {{"ID", kId}, {"L", l.code}, {"B", l.kind}, {"P", l.purpose}, {"DV", l.devalCode},
                 {"R", l.rebuild}, {"I", l.invent}, {"N", QStringLiteral("Літер ") + l.code}});
        }
        copyAnalog(1, 1, QStringLiteral("А"), kId, 0, 25);
        run("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 1, 'Петренко Іван Петрович')");
        run("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (2, 1, 'ТОВ Садиба')");
        run("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (:ID, 2, 1, 1.2)",
            {{"ID", kId}});
        run("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (:ID, 1, 1, 1.2)",
            {{"ID", kId}});
    }

    // Opens a report query and checks its result columns.
    std::vector<QVariantMap> report(const QString& sql, const fb::Params& params, const QString& columns)
    {
        // The result columns are checked as a set against the expected list. Each row is then
        // stored by column name, with names[i] matching st.value(i).
        fb::Statement st(tr, sql);
        st.bind(params);
        st.open();
        QStringList names;
        for (const fb::ColumnInfo& c : st.columns())
            names << c.name;
        EXPECT_EQ(sorted(names), sorted(words(columns))) << sql.toStdString();
        std::vector<QVariantMap> result;
        while (st.fetch()) {
            QVariantMap row;
            for (int i = 0; i < st.columnCount(); ++i)
                row[names[i]] = st.value(i);
            result.push_back(row);
        }
        return result;
    }

    std::vector<QVariantMap> getObj(const QString& mask)
    {
        return report("SELECT * FROM GET_OBJ(:P_CODE,:MASK_SUB_KODE)", {{"P_CODE", kId}, {"MASK_SUB_KODE", mask}},
                      kGetObjOutputs);
    }
};

TEST_F(ReportProcedureTest, GetObjTotalsFollowTheLetterMask)
{
    struct Case {
        QString mask;
        QStringList letters; // matched case-insensitively
    };
    // The mask is matched case-insensitively, so "а%" takes А and а1. Traced for "%": all letters
    // give 127000 / 99000, and the kind-1 letters alone give 120000 / 95000. "Я%" matches nothing,
    // yet still yields one head row with zero totals.
    const Case cases[] = {
        {QStringLiteral("%"), {"А", "а1", "Б", "В"}},
        {QStringLiteral("а%"), {"А", "а1"}},
        {QStringLiteral("Б"), {"Б"}},
        {QStringLiteral("Я%"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        double rebuildAll = 0, inventAll = 0, rebuildMain = 0, inventMain = 0;
        for (const Letter& l : letters) {
            if (!c.letters.contains(l.code))
                continue;
            rebuildAll += l.rebuild;
            inventAll += l.invent;
            if (l.kind == 1) {
                rebuildMain += l.rebuild;
                inventMain += l.invent;
            }
        }
        const auto head = getObj(c.mask);
        ASSERT_EQ(head.size(), 1u);
        EXPECT_DOUBLE_EQ(head[0]["REBUILD_PRICE_ALL"].toDouble(), rebuildAll);
        EXPECT_DOUBLE_EQ(head[0]["INVENT_PRICE_ALL"].toDouble(), inventAll);
        EXPECT_DOUBLE_EQ(head[0]["REBUILD_PRICE_MAIN"].toDouble(), rebuildMain);
        EXPECT_DOUBLE_EQ(head[0]["INVENT_PRICE_MAIN"].toDouble(), inventMain);
    }
}

TEST_F(ReportProcedureTest, GetObjNamesTheAddressPeopleAndOwners)
{
    // CUSTOMER_NAME comes back as NAME_ZOV.
    run("update VERSION_INFO set CUSTOMER_NAME = 'БТІ міста'");
    const auto head = getObj(QStringLiteral("%"));
    ASSERT_EQ(head.size(), 1u);
    const QVariantMap& h = head[0];
    EXPECT_EQ(h["ID_OBJ"].toDouble(), kId);
    EXPECT_EQ(h["INVENT_DATE"].toDate(), inventDate);
    EXPECT_EQ(h["CITY_NAME"], value("select NAME from CITIES where DISTRICT_CODE = 1 and CODE = 1"));
    EXPECT_EQ(h["STREET_NAME"], value("select NAME from STREETS where DISTRICT_CODE = 1 and CITY_CODE = 1 and CODE = 1"));
    EXPECT_EQ(h["EXECUTOR_NAME"], value("select NAME from EXECUTORS where CODE = 1"));
    EXPECT_EQ(h["SUPERVISERS_NAME"], value("select NAME from SUPERVISERS where CODE = 1"));
    EXPECT_EQ(h["SEISMICITY_NAME"], value("select NAME from SEISMICITY where CODE = 2"));
    EXPECT_EQ(h["NAME_ZOV"].toString(), QStringLiteral("БТІ міста"));

    // Owners in owner-kind order, each with the share a/b stored as the number a.b.
    EXPECT_EQ(h["OWNER_STR"].toString(), QStringLiteral("Петренко Іван Петрович - 1/2; ТОВ Садиба - 1/2"));
    // For an unknown object no head row is returned at all.
    EXPECT_TRUE(report("SELECT * FROM GET_OBJ(:P_CODE,:MASK_SUB_KODE)",
                       {{"P_CODE", 999.0}, {"MASK_SUB_KODE", QStringLiteral("%")}}, kGetObjOutputs)
                    .empty())
        << "an unknown object gives no head row";
}

TEST_F(ReportProcedureTest, GetObjectsListsTheLettersWithTheirDepreciation)
{
    // The mask and the kind filter are applied outside the procedure, and IN_TYPE 4 stands for all
    // kinds. Rows are ordered by kind, then by the normalised purpose, then by letter.
    const QString query = QStringLiteral(
        "SELECT * FROM GET_OBJECTS(:P_CODE,:P_SUMA_HOUSE,:P_SUMA_CONSTR) "
        "WHERE  (UPPER(OBJ_SUB_CODE) like UPPER(:MASK_SUB_KODE)) AND ((:IN_TYPE = 4) OR (B_TYPE = :IN_TYPE)) "
        "ORDER BY B_TYPE,  PURPOSE_CODE_NORMAL,  OBJ_SUB_CODE");
    // With both summing parameters at 2, every letter comes back as its own row, four in total.
    const auto all = report(query, {{"P_CODE", kId}, {"P_SUMA_HOUSE", 2}, {"P_SUMA_CONSTR", 2},
                                    {"MASK_SUB_KODE", QStringLiteral("%")}, {"IN_TYPE", 4}},
                            kGetObjectsOutputs);
    ASSERT_EQ(all.size(), letters.size());
    for (const QVariantMap& row : all) {
        const QString code = row["OBJ_SUB_CODE"].toString();
        SCOPED_TRACE(code.toStdString());
        const auto l = std::find_if(letters.begin(), letters.end(), [&](const Letter& x) { return x.code == code; });
        ASSERT_NE(l, letters.end());
        EXPECT_DOUBLE_EQ(row["REBUILD_PRICE"].toDouble(), l->rebuild);
        EXPECT_EQ(row["NAME_OBJECT"].toString(), QStringLiteral("Літер ") + code);
        // DEVAL_KOEFF is the DEVALUATION coefficient of the letter's own code.
        EXPECT_EQ(row["DEVAL_KOEFF"], value("select KOEFF from DEVALUATION where CODE = :C", {{"C", l->devalCode}}));
        EXPECT_FALSE(row["PURPOSE_CODE_NORMAL"].isNull());
    }

    // The house act: kind 1 only, the letters of house А in either case.
    const auto house = report(query, {{"P_CODE", kId}, {"P_SUMA_HOUSE", 0}, {"P_SUMA_CONSTR", 0},
                                      {"MASK_SUB_KODE", QStringLiteral("А%")}, {"IN_TYPE", 1}},
                              kGetObjectsOutputs);
    ASSERT_EQ(house.size(), 2u);
    EXPECT_EQ(house[0]["OBJ_SUB_CODE"].toString(), QStringLiteral("А")) << "the house sorts before its extension";

    // Summation by letter makes the house and its extension one row.
    const auto summed = report(query, {{"P_CODE", kId}, {"P_SUMA_HOUSE", 1}, {"P_SUMA_CONSTR", 2},
                                       {"MASK_SUB_KODE", QStringLiteral("%")}, {"IN_TYPE", 1}},
                               kGetObjectsOutputs);
    ASSERT_EQ(summed.size(), 1u);
    EXPECT_DOUBLE_EQ(summed[0]["REBUILD_PRICE"].toDouble(), 120000.0);
    EXPECT_DOUBLE_EQ(summed[0]["INVENT_PRICE"].toDouble(), 95000.0);
}

TEST_F(ReportProcedureTest, SettlementSummariesCoverTheDistrictAndPeriod)
{
    // Object kId is in district 1, settlement 1, valued on inventDate.
    struct Other {
        double id;
        int district, city, street;
        QDate calculated;
        double rebuild, invent;
    };
    // Objects 501 and 502 fall inside district 1 and the year 2024. 503 lies in another district
    // and 504 before the period, so both must be left out.
    const Other others[] = {
        {501, 1, 1, 2, QDate(2024, 5, 20), 1000, 900},  // another street of the same settlement
        {502, 1, 2, 1, QDate(2024, 6, 1), 3000, 2500},
        {503, 2, 1, 1, QDate(2024, 5, 20), 7000, 6000},   // another district
        {504, 1, 2, 1, QDate(2023, 1, 10), 11000, 10000}, // before the period
    };
    // The head object's totals are set directly in OBJ, which the settlement sums below use.
    run("update OBJ set REBUILD_PRICE_ALL = 50000, INVENT_PRICE_ALL = 40000 where ID_OBJ = :ID", {{"ID", kId}});
    for (const Other& o : others) {
        addObject(o.id, o.district, o.city, o.street);
        run("update OBJ set CALCULATION_DATE = :D, REBUILD_PRICE_ALL = :R, INVENT_PRICE_ALL = :I where ID_OBJ = :ID",
            {{"D", o.calculated}, {"R", o.rebuild}, {"I", o.invent}, {"ID", o.id}});
    }
    const fb::Params allOfDistrict{{"D_CODE", 1}, {"ALL_C", 1}, {"C_CODE", 0},
                                   {"D1", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                   {"D2", QDateTime(QDate(2024, 12, 31), QTime(0, 0))}};

    const auto objects = report("SELECT * FROM GET_SUM_OBJECTS(:D_CODE,:ALL_C, :C_CODE,:D1,:D2)", allOfDistrict,
                                kGetSumObjectsOutputs);
    std::set<double> ids;
    for (const QVariantMap& r : objects)
        ids.insert(r["ID_OBJ"].toDouble());
    // Only the head object and 501 and 502 are listed.
    EXPECT_EQ(ids, (std::set<double>{kId, 501, 502}));
    for (const QVariantMap& r : objects) {
        if (r["ID_OBJ"].toDouble() == kId) {
            EXPECT_TRUE(r["OWNER_STR"].toString().contains(QStringLiteral("ТОВ Садиба")));
        }
    }

    const auto settlements = report("SELECT * FROM GET_SUMMMA_BY_OBJ(:D_CODE,:ALL_C, :C_CODE,:D1,:D2)",
                                    allOfDistrict, kGetSummaOutputs);
    ASSERT_EQ(settlements.size(), 2u) << "one row per settlement";
    std::map<QString, std::pair<double, double>> totals;
    for (const QVariantMap& r : settlements)
        totals[r["CITY_NAME"].toString()] = {r["REBUILD_PRICE_SUMMA"].toDouble(), r["INVENT_PRICE_SUMMA"].toDouble()};
    const QString town = value("select NAME from CITIES where DISTRICT_CODE = 1 and CODE = 1").toString();
    const QString village = value("select NAME from CITIES where DISTRICT_CODE = 1 and CODE = 2").toString();
    // Settlement 1: 50000 + 1000 = 51000 and 40000 + 900 = 40900. Settlement 2 holds only 502,
    // since 504 is outside the period.
    EXPECT_EQ(totals[town], std::make_pair(51000.0, 40900.0));
    EXPECT_EQ(totals[village], std::make_pair(3000.0, 2500.0));
    EXPECT_EQ(settlements[0]["DISTRICT_NAME"], value("select NAME from DISTRICTS where CODE = 1"));

    fb::Params oneSettlement = allOfDistrict;
    // ALL_C 0 with C_CODE 2 restricts the summary to settlement 2.
    oneSettlement.named["ALL_C"] = 0;
    oneSettlement.named["C_CODE"] = 2;
    const auto one = report("SELECT * FROM GET_SUMMMA_BY_OBJ(:D_CODE,:ALL_C, :C_CODE,:D1,:D2)", oneSettlement,
                            kGetSummaOutputs);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["CITY_NAME"].toString(), village);
}

TEST_F(ReportProcedureTest, MaterialsAndEquipmentComeFromTheLetterElements)
{
    // Each material column lists the distinct materials of the group's elements
    // in element order (an element without a material gives its own name).
    struct MaterialColumn {
        const char* column;
        const char* view;
    };
    const MaterialColumn columns[] = {{"M_FOUND", "OBJ_ELEMS_FOUND"}, {"M_WALL", "OBJ_ELEMS_WALL"},
                                      {"M_ROOF", "OBJ_ELEMS_ROOF"},   {"M_OVERLAP", "OBJ_ELEMS_OVERLAP"},
                                      {"M_FLOOR", "OBJ_ELEMS_FLOOR"}};
    // The expectation pairs IS_FULL_NAME 0 with full names and 1 with short names.
    for (const int isFullName : {0, 1}) {
        // A material name that is null or empty falls back to the element's own name.
        const QString names = isFullName == 0 ? QStringLiteral("coalesce(nullif(MATERIALS_NAME_FULL, ''), NAME_FULL)")
                                              : QStringLiteral("coalesce(nullif(MATERIALS_NAME_SHORT, ''), NAME_SHORT)");
        const auto result = report("select * from GET_MATERILAS_FOR_OBJECTS(:P_CODE, :IS_FULL_NAME)",
                                   {{"P_CODE", kId}, {"IS_FULL_NAME", isFullName}}, kGetMaterialsOutputs);
        ASSERT_EQ(result.size(), letters.size());
        std::map<QString, QVariantMap> byLetter;
        for (const QVariantMap& r : result)
            byLetter[r["OBJ_SUB_CODE"].toString()] = r;
        ASSERT_TRUE(byLetter.count(QStringLiteral("А")));
        for (const MaterialColumn& m : columns) {
            SCOPED_TRACE(std::string(m.column) + (isFullName == 0 ? " full" : " short"));
            QStringList expected;
            // Duplicate names are dropped while the first-seen order by element code is kept; the
            // result is joined with ", ".
            for (const auto& r : rows("select " + names + " from " + QString::fromLatin1(m.view)
                                          + " where ID_OBJ = :ID and OBJ_SUB_CODE = 'А' order by CONSTR_CODE",
                                      {{"ID", kId}}))
                if (!expected.contains(r[0].toString()))
                    expected << r[0].toString();
            ASSERT_FALSE(expected.isEmpty()) << "analog 1-1 has elements in every group";
            EXPECT_EQ(byLetter[QStringLiteral("А")][m.column].toString(), expected.join(QStringLiteral(", ")));
            // Б has no elements here, so every material column is empty for it.
            EXPECT_TRUE(byLetter[QStringLiteral("Б")][m.column].toString().isEmpty()) << "a letter without elements";
        }
        EXPECT_EQ(byLetter[QStringLiteral("А")]["M_ELECRTIC"].toString(), QStringLiteral("так"))
            << "analog 1-1 brings electricity";
        EXPECT_EQ(byLetter[QStringLiteral("А")]["NAME_OBJ"].toString(), QStringLiteral("Літер А"));
        EXPECT_EQ(byLetter[QStringLiteral("Б")]["M_ELECRTIC"].toString(), QStringLiteral("ні"));
    }

    // The description reads the class from TYPES by the letter's purpose code: А has purpose 1, Б
    // purpose 3. P_TYPE_NAME 1 selects the full name and 2 the short name, and both are cut to 32
    // characters.
    const QString description = QStringLiteral("SELECT * FROM GET_DESCRIPTION_FOR_OBJECTS(:P_CODE,:P_SUB_CODE,:P_TYPE_NAME)");
    auto desc = report(description, {{"P_CODE", kId}, {"P_SUB_CODE", QStringLiteral("А")}, {"P_TYPE_NAME", 1}},
                       kGetDescriptionOutputs);
    ASSERT_EQ(desc.size(), 1u);
    EXPECT_EQ(desc[0]["M_INVENT_DATE"].toDate(), inventDate);
    EXPECT_EQ(desc[0]["M_ELECRTIC"].toString(), QStringLiteral("так"));
    EXPECT_EQ(desc[0]["M_CLASS_OBJECT"].toString(),
              value("select NAME_FULL from TYPES where CODE = 1").toString().left(32));
    desc = report(description, {{"P_CODE", kId}, {"P_SUB_CODE", QStringLiteral("Б")}, {"P_TYPE_NAME", 2}},
                  kGetDescriptionOutputs);
    ASSERT_EQ(desc.size(), 1u);
    EXPECT_EQ(desc[0]["M_ELECRTIC"].toString(), QStringLiteral("ні"));
    // Б has no elements, so it reports no electricity and a toilet count of 0.
    EXPECT_EQ(desc[0]["M_TOILETS"].toInt(), 0);
    EXPECT_EQ(desc[0]["M_CLASS_OBJECT"].toString(),
              value("select NAME_SHORT from TYPES where CODE = 3").toString().left(32));
}

} // namespace
} // namespace db
