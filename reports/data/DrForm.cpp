/*
 * Builds the report data module: the constructor creates every read-only report query, registers
 * it under its component name, and attaches calculated fields that turn database values into the
 * texts the acts and printed templates show. addQuery gives ownership to store_ and keeps lookup
 * order in queries_. FindReportQuery and queryNamed search that list by name. openQuery closes a
 * query, binds the transaction and parameters, then reopens it. The calculated fields read the
 * form's public members (USE_TYPE_NAME, AllSettlements, ReportMountKoeff, OwnersText) through this
 * when they are computed, so those members must be set before a query's rows are read.
 */
#include "reports/data/DrForm.h"

#include "platform/dataset/DatasetError.h"
#include "reports/data/report_fields.h"

#include <QLocale>

namespace reports {

using dataset::Dataset;
using dataset::FieldType;
using dataset::RowView;

// Both the constructor and ReportConstrElements build element-query names here, so they always
// match. For example, group 3 gives "IBQuery_Elems_3".
QString query::elems(int group) { return QStringLiteral("IBQuery_Elems_") + QString::number(group); }

namespace {

// Takes the first character of the default locale's decimal separator, with '.' when the locale
// returns an empty string. The owners share text and the coefficient texts use it.
QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// Packs the three analog columns into an AnalogRef, narrowing each integer to int. The letters,
// one-letter, kind-list and analog-code fields all share it.
AnalogRef analogOf(const RowView& row)
{
    return {static_cast<int>(row.asInt(QStringLiteral("ANALOG_TYPE"))),
            static_cast<int>(row.asInt(QStringLiteral("ANALOG_CODE"))),
            static_cast<int>(row.asInt(QStringLiteral("ANALOG_SUB_CODE")))};
}

// The record's position in the query, from 1. The report queries are read
// in the server's order and never reordered or filtered here, so the row's
// id is its position.
QVariant positionOf(const RowView& row) { return row.id() + 1; }

// Every string field passes its value through cutToWidth with the same width that its
// addCalculatedField call gives as the field size.
QVariant text(const QString& value, int width) { return cutToWidth(value, width); }

// The choice comes from fullNames(), which is true unless USE_TYPE_NAME is 2. The field is then
// read by its Latin-1 column name.
QString fullOrShort(const RowView& row, bool full, const char* fullField, const char* shortField)
{
    return row.asString(QString::fromLatin1(full ? fullField : shortField));
}

// The letters query and both kind-list queries expose the corrected price under this one name.
QString correctPriceName() { return QStringLiteral("CORRECT_PRICE"); }

QVariant correctPrice(const RowView& row)
{
    return row.asDouble(QStringLiteral("REBUILD_PRICE")) * row.asDouble(QStringLiteral("DEVAL_KOEFF"));
}

// IN_TYPE 4 lets every B_TYPE through, and any other value keeps only that B_TYPE. MASK_SUB_KODE
// is a LIKE pattern compared in upper case, so "%" takes every letter. The summary act passes 4
// and the whole-object mask; the house act passes 1 and a letter mask.
const char* kObjectsSql =
    "SELECT * FROM GET_OBJECTS(:P_CODE,:P_SUMA_HOUSE,:P_SUMA_CONSTR) "
    "WHERE  (UPPER(OBJ_SUB_CODE) like UPPER(:MASK_SUB_KODE)) "
    "AND ((CAST(:IN_TYPE AS INTEGER) = 4) OR (B_TYPE = CAST(:IN_TYPE AS INTEGER))) "
    "ORDER BY B_TYPE,  PURPOSE_CODE_NORMAL,  OBJ_SUB_CODE";

// One letter with the sum of its elements' new weights, the unit, the
// purpose's name and the depreciation factor.
const char* kOneLetterSql =
    "SELECT OBJ.*, "
    "  (SELECT SUM(E.PERCENTAGE_NEW) FROM OBJECT_ELEMENTS E "
    "    WHERE E.ID_OBJ = OBJ.ID_OBJ AND E.OBJ_SUB_CODE = OBJ.OBJ_SUB_CODE) AS KOEFF_ONE, "
    "  U.NAME_FULL AS UNIT_NAME_FULL, U.NAME_SHORT AS UNIT_NAME_SHORT, "
    "  T.NAME_FULL AS PURPOSE, D.KOEFF AS DEVAL_KOEFF "
    "FROM OBJECTS_VIEW OBJ "
    "LEFT JOIN MEASUREMENT_UNITS U ON U.CODE = OBJ.MEASUREMENT_UNIT "
    "LEFT JOIN TYPES T ON T.CODE = OBJ.PURPOSE_CODE "
    "LEFT JOIN DEVALUATION D ON D.CODE = OBJ.DEVAL_CODE "
    "WHERE  (OBJ.ID_OBJ = :P_CODE) AND (OBJ.OBJ_SUB_CODE = :P_SUB_CODE)";

// The outbuildings (2) or structures (3) of an object, with the
// depreciation factor their corrected price needs.
QString kindListSql(int bType)
{
    // The kind is written into the SQL as a literal rather than bound as a parameter. For example,
    // 2 gives "V.B_TYPE = 2".
    return QStringLiteral(
               "SELECT V.*, D.KOEFF AS DEVAL_KOEFF FROM OBJECTS_VIEW V "
               "LEFT JOIN DEVALUATION D ON D.CODE = V.DEVAL_CODE "
               "WHERE  (V.ID_OBJ = :P_CODE) AND (V.B_TYPE = %1) "
               "ORDER BY V.B_TYPE, V.OBJ_SUB_CODE")
        .arg(bType);
}

} // namespace

// Each addQuery call returns the new dataset so its calculated fields can be attached at once. The
// order of these calls is the order queries() exposes.
Tdr_form::Tdr_form(TransactionSource transaction, QObject* parent)
    : QObject(parent), transaction_(std::move(transaction))
{
    setObjectName(QStringLiteral("dr_form"));
    addObjectFields(addQuery(query::OBJ, QStringLiteral("SELECT * FROM GET_OBJ(:P_CODE,:MASK_SUB_KODE)")));
    addLettersFields(addQuery(query::OBJECTS, QString::fromLatin1(kObjectsSql)));
    addOneLetterFields(addQuery(query::OBJECTS_ONE, QString::fromLatin1(kOneLetterSql)));
    addKindListFields(addQuery(query::OBJECTS_2, kindListSql(2)), false);
    addKindListFields(addQuery(query::OBJECTS_3, kindListSql(3)), true);
    // One query per element group, from 1 to kElementGroupCount. Each reads the view
    // elementGroupView gives for that group and is named by query::elems.
    for (int g = 1; g <= kElementGroupCount; ++g) {
        Dataset& q = addQuery(query::elems(g),
                              QStringLiteral("SELECT * FROM %1 WHERE  (ID_OBJ = :P_CODE) AND (OBJ_SUB_CODE =:P_SUB_CODE) "
                                             "ORDER BY CONSTR_CODE")
                                  .arg(elementGroupView(g)));
        addElementFields(q, g);
    }
    addAnalogFields(addQuery(query::Analogs, QStringLiteral("SELECT * FROM ANALOGS_ADDS WHERE  (ID_OBJ = :P_CODE) AND "
                                                            "(OBJ_SUB_CODE = :P_SUB_CODE) ORDER BY DELTA")));
    // Materials, DescHouse and Owners get no calculated fields, so their rows are read as the
    // procedures return them.
    addQuery(query::Materials, QStringLiteral("select * from GET_MATERILAS_FOR_OBJECTS(:P_CODE, :IS_FULL_NAME)"));
    addQuery(query::DescHouse, QStringLiteral("SELECT * FROM GET_DESCRIPTION_FOR_OBJECTS(:P_CODE,:P_SUB_CODE,:P_TYPE_NAME)"));
    // TitulOwners carries the per-owner fields for the front page. Owners, below, stays plain
    // because only GetOwnersStr reads it.
    addOwnerFields(addQuery(query::TitulOwners, QStringLiteral("select * from OBJECTS_OWNER WHERE OBJECTS_OWNER.ID_OBJ = "
                                                               ":P_ID_OBJ order by owner_type,owner_code")));
    addQuery(query::Owners, QStringLiteral("select * from OBJECTS_OWNER where id_obj = :p_id_obj order by "
                                           "OBJECTS_OWNER.owner_type, OBJECTS_OWNER.owner_code"));
    // SumObjects and FullSumma take the same five parameters, and ReportBySettlements opens both
    // with one map.
    addSumObjectFields(addQuery(query::SumObjects, QStringLiteral("SELECT * FROM GET_SUM_OBJECTS(:D_CODE,:ALL_C, :C_CODE,:D1,:D2)")));
    addFullSummaFields(addQuery(query::FullSumma, QStringLiteral("SELECT * FROM GET_SUMMMA_BY_OBJ(:D_CODE,:ALL_C, :C_CODE,:D1,:D2)")));
}

Tdr_form::~Tdr_form() = default;

// store_ owns each dataset, while queries_ holds the raw pointer used for lookups. The dataset
// lives on the heap, so the pointer stays valid when either vector grows.
Dataset& Tdr_form::addQuery(const QString& name, const QString& sql)
{
    auto q = std::make_unique<Dataset>(name);
    q->setCommand(sql);
    q->setReadOnly(true);
    queries_.push_back(q.get());
    store_.push_back(std::move(q));
    return *queries_.back();
}

// Linear search with case-sensitive comparison, returning the first match. The constructor
// registers each name once.
Dataset* Tdr_form::FindReportQuery(const QString& name) const
{
    for (Dataset* q : queries_)
        if (q->name() == name)
            return q;
    return nullptr;
}

// Same search as FindReportQuery, but an absent name throws DatasetError naming it instead of
// returning null.
Dataset& Tdr_form::queryNamed(const QString& name) const
{
    if (Dataset* q = FindReportQuery(name))
        return *q;
    throw dataset::DatasetError(QStringLiteral("Report query '%1' not found").arg(name));
}

// Closing first lets an already open query be reopened with new values. The transaction is fetched
// on every call, and is null when no source was given. Clearing the parameters keeps values from
// the previous open out of this one.
void Tdr_form::openQuery(const QString& name, const QVariantMap& params)
{
    Dataset& q = queryNamed(name);
    q.close();
    q.setTransaction(transaction_ ? transaction_() : nullptr);
    q.clearParams();
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

// Closes only the queries that are open, so it can run at any time, including twice.
void Tdr_form::closeAll()
{
    for (Dataset* q : queries_)
        if (q->isOpen())
            q->close();
}

// OwnersText is cleared first, so if opening fails it stays empty. Closer is declared before
// openQuery so the owners query is closed on every exit, including a throw. Owners without a name
// are skipped, and a null share goes to shareText as nullopt. For owners A and B the result is "A
// - x; B - y", where x and y are the share texts.
QString Tdr_form::GetOwnersStr(double idObj)
{
    OwnersText.clear();
    Dataset& owners = queryNamed(query::Owners);
    struct Closer {
        Dataset& q;
        ~Closer() { q.close(); }
    } closer{owners};
    openQuery(query::Owners, {{QStringLiteral("p_id_obj"), idObj}});
    const QChar point = decimalPoint();
    for (const RowView& row : owners.rowsInFetchOrder()) {
        const QString name = row.asString(QStringLiteral("OWNER_NAME"));
        if (name.isEmpty())
            continue;
        const QVariant share = row.value(QStringLiteral("OWNER_PERSENT"));
        const QString shareText_ = shareText(dataset::isNullValue(share) ? std::nullopt : std::optional<double>(share.toDouble()), point);
        if (!OwnersText.isEmpty())
            OwnersText += QStringLiteral("; ");
        OwnersText += name + QStringLiteral(" - ") + shareText_;
    }
    return OwnersText;
}

// ------------------------------------------------------------------ calculated fields

void Tdr_form::addObjectFields(Dataset& q)
{
    // The amounts in words: of the whole object, and of the house with its
    // extensions (the letters of kind 1 that the house act lists).
    for (const char* amount : {"REBUILD_PRICE_ALL", "INVENT_PRICE_ALL", "REBUILD_PRICE_MAIN", "INVENT_PRICE_MAIN"}) {
        // Each amount gets a sibling field with "_STR" appended, for example
        // REBUILD_PRICE_ALL_STR. It holds the amount rounded to hryvnias and written in words, cut
        // to 255.
        const QString field = QString::fromLatin1(amount);
        q.addCalculatedField(field + QStringLiteral("_STR"), FieldType::String, [field](const RowView& r) {
            return text(MoneyToWords(roundToHryvnias(r.asDouble(field))), 255);
        }, 255);
    }
    q.addCalculatedField(QStringLiteral("ADRESS_STR"), FieldType::String, [](const RowView& r) {
        return text(addressText(r.asString(QStringLiteral("REGION_NAME")), r.asString(QStringLiteral("DISTRICT_NAME")),
                                r.asString(QStringLiteral("CITY_NAME")), r.asString(QStringLiteral("STREET_NAME")),
                                r.asString(QStringLiteral("NUMBER"))),
                    255);
    }, 255);
    // The owners line does not come from the row: it is whatever OwnersText holds when the field
    // is computed. That is why openObjectHead calls GetOwnersStr before opening this query.
    q.addCalculatedField(QStringLiteral("FULL_OWNER_STR"), FieldType::String,
                         [this](const RowView&) { return text(OwnersText, 254); }, 254);
}

void Tdr_form::addLettersFields(Dataset& q)
{
    // The letters list uses the long work-type text at width 100; the one-letter query uses the
    // short one at width 50.
    q.addCalculatedField(QStringLiteral("TYPE_WORK"), FieldType::String, [](const RowView& r) {
        return text(typeWorkLong(static_cast<int>(r.asInt(QStringLiteral("BUILD_TYPE")))), 100);
    }, 100);
    // Row numbering starts at 1: the first row returned gives 1, the second 2.
    q.addCalculatedField(QStringLiteral("NUMBER_ORDER"), FieldType::Integer, positionOf);
    q.addCalculatedField(QStringLiteral("ANALOG_CODE_SUM"), FieldType::String, [](const RowView& r) {
        return text(letterAnalogText(static_cast<int>(r.asInt(QStringLiteral("PURPOSE_CODE"))),
                                     r.asString(QStringLiteral("ELEMENTS_DICTIONARY_CODE")), analogOf(r)),
                    20);
    }, 20);
    // The same corrected price, rebuild price times depreciation factor, as the kind lists.
    q.addCalculatedField(correctPriceName(), FieldType::Double, correctPrice);
}

void Tdr_form::addOneLetterFields(Dataset& q)
{
    q.addCalculatedField(QStringLiteral("TYPE_WORK"), FieldType::String, [](const RowView& r) {
        return text(typeWorkShort(static_cast<int>(r.asInt(QStringLiteral("BUILD_TYPE")))), 50);
    }, 50);
    q.addCalculatedField(QStringLiteral("NUMBER_ORDER"), FieldType::Integer, positionOf);
    q.addCalculatedField(QStringLiteral("ANALOG_CODE_SUM"), FieldType::String, [](const RowView& r) {
        return text(singleLetterAnalogText(static_cast<int>(r.asInt(QStringLiteral("PURPOSE_CODE"))),
                                           r.asDouble(QStringLiteral("ANALOG_FOR_7")), analogOf(r)),
                    50);
    }, 50);
    // Reads ReportMountKoeff through this, so openOneLetter sets it before this query opens.
    q.addCalculatedField(QStringLiteral("KOEF_STR"), FieldType::String, [this](const RowView& r) {
        return text(coefficientLine(r.asDouble(QStringLiteral("KOEFF_ONE")), ReportMountKoeff,
                                    static_cast<int>(r.asInt(QStringLiteral("BUILD_TYPE"))),
                                    r.asDouble(QStringLiteral("SUM_KOEFF")), decimalPoint()),
                    50);
    }, 50);
    // Only the general coefficient from KOEFF_ONE, the summed new weights, cut to 6 characters.
    q.addCalculatedField(QStringLiteral("KOEFF_GENERAL"), FieldType::String, [](const RowView& r) {
        return text(generalCoefficient(r.asDouble(QStringLiteral("KOEFF_ONE")), decimalPoint()), 6);
    }, 6);
    q.addCalculatedField(QStringLiteral("DECORATIONS_NAME"), FieldType::String, [](const RowView& r) {
        return text(decorationsName(static_cast<int>(r.asInt(QStringLiteral("DECORATIONS")))), 25);
    }, 25);
}

void Tdr_form::addKindListFields(Dataset& q, bool structures)
{
    q.addCalculatedField(QStringLiteral("NUMBER_ORDER"), FieldType::Integer, positionOf);
    q.addCalculatedField(QStringLiteral("ANALOG_CODE_SUM"), FieldType::String, [](const RowView& r) {
        return text(letterAnalogText(static_cast<int>(r.asInt(QStringLiteral("PURPOSE_CODE"))),
                                     r.asString(QStringLiteral("ELEMENTS_DICTIONARY_CODE")), analogOf(r)),
                    100);
    }, 100);
    // Full or short unit name by USE_TYPE_NAME, read when the field is computed.
    q.addCalculatedField(QStringLiteral("MEASUREMENT_UNIT_NAME"), FieldType::String, [this](const RowView& r) {
        return text(fullOrShort(r, fullNames(), "MEASUREMENT_UNITS_NAME_FULL", "MEASUREMENT_UNITS_NAME_SHORT"), 400);
    }, 400);
    // What the letter is measured in: a structure priced by the unit counts
    // its units (kept in FLOORS_FACT), every other letter its volume.
    q.addCalculatedField(QStringLiteral("QUANTITY"), FieldType::Double, [](const RowView& r) {
        // For example, a purpose-7 structure with FLOORS_FACT 3 gives 3, whatever its volume.
        return r.asInt(QStringLiteral("PURPOSE_CODE")) == 7 ? r.asDouble(QStringLiteral("FLOORS_FACT"))
                                                            : r.asDouble(QStringLiteral("VOLUME"));
    });
    // Only the structures query (OBJECTS_3) gets the element name as its notes.
    if (structures)
        q.addCalculatedField(QStringLiteral("SINGLE_NOTES"), FieldType::String, [this](const RowView& r) {
            return text(fullOrShort(r, fullNames(), "ELEMENTS_DICTIONARY_NAME_FULL", "ELEMENTS_DICTIONARY_NAME_SHORT"), 500);
        }, 500);
    q.addCalculatedField(correctPriceName(), FieldType::Double, correctPrice);
}

void Tdr_form::addElementFields(Dataset& q, int group)
{
    // A group's number and heading go on its first row only.
    q.addCalculatedField(QStringLiteral("NAME_GROUP"), FieldType::String, [group](const RowView& r) {
        // Only the row with id 0, the first returned, carries the heading; later rows get a null
        // value. groupHeadingWidth sets both the cut and the field size.
        return r.id() == 0 ? text(elementGroupHeading(group), groupHeadingWidth(group)) : QVariant();
    }, groupHeadingWidth(group));
    q.addCalculatedField(QStringLiteral("NUMBER"), FieldType::Integer,
                         [group](const RowView& r) { return r.id() == 0 ? QVariant(group) : QVariant(); });
    // For groups where groupShowsFacing is true, the facing name (full or short, the same choice
    // as the element) is combined with the element name before the cut.
    q.addCalculatedField(QStringLiteral("ELEM_NAME"), FieldType::String, [this, group](const RowView& r) {
        QString name = fullOrShort(r, fullNames(), "NAME_FULL", "NAME_SHORT");
        if (groupShowsFacing(group))
            name = elementWithFacing(name, fullOrShort(r, fullNames(), "FACING_NAME_FULL", "FACING_NAME_SHORT"));
        return text(name, 500);
    }, 500);
}

void Tdr_form::addAnalogFields(Dataset& q)
{
    // The two numeric columns are declared here only to give them the display format shown; they
    // are not calculated.
    q.declareField(QStringLiteral("VOLUME")).setDisplayFormat(QStringLiteral("0.00;; "));
    q.declareField(QStringLiteral("DELTA")).setDisplayFormat(QStringLiteral("0.00;; "));
    q.addCalculatedField(QStringLiteral("CODE"), FieldType::String,
                         [](const RowView& r) { return text(analogCodeText(analogOf(r)), 40); }, 40);
}

void Tdr_form::addOwnerFields(Dataset& q)
{
    q.addCalculatedField(QStringLiteral("FULL_OWNER_NAME"), FieldType::String, [](const RowView& r) {
        return text(fullOwnerName(static_cast<int>(r.asInt(QStringLiteral("OWNER_TYPE"))), r.asString(QStringLiteral("OWNER_NAME"))),
                    140);
    }, 140);
    q.addCalculatedField(QStringLiteral("FULL_OWNER_DESC"), FieldType::String, [](const RowView& r) {
        const QVariant year = r.value(QStringLiteral("OWNER_YEAR"));
        // A null OWNER_YEAR gives an empty date text rather than a formatted invalid date.
        const QString date = dataset::isNullValue(year) ? QString() : actDate(year.toDate());
        return text(fullOwnerDescription(static_cast<int>(r.asInt(QStringLiteral("OWNER_TYPE"))), date,
                                         r.asString(QStringLiteral("OWNER_IIN")), r.asString(QStringLiteral("EDRPO_ZKPO"))),
                    50);
    }, 50);
    // Same share text as in the owners line, but one owner per row and cut to 10.
    q.addCalculatedField(QStringLiteral("OWNER_PERSENT_STR"), FieldType::String, [](const RowView& r) {
        const QVariant share = r.value(QStringLiteral("OWNER_PERSENT"));
        return text(shareText(dataset::isNullValue(share) ? std::nullopt : std::optional<double>(share.toDouble()),
                              decimalPoint()),
                    10);
    }, 10);
}

void Tdr_form::addSumObjectFields(Dataset& q)
{
    // Named ORDER_NUMBER here, not NUMBER_ORDER, but numbered from 1 like the others.
    q.addCalculatedField(QStringLiteral("ORDER_NUMBER"), FieldType::Integer, positionOf);
    q.addCalculatedField(QStringLiteral("ADDRESS_STR"), FieldType::String, [](const RowView& r) {
        return text(addressText(r.asString(QStringLiteral("REGION_NAME")), r.asString(QStringLiteral("DISTRICT_NAME")),
                                r.asString(QStringLiteral("CITY_NAME")), r.asString(QStringLiteral("STREET_NAME")),
                                r.asString(QStringLiteral("NUMBER"))),
                    255);
    }, 255);
    // One owners query per row, as the owners line of one object is built.
    q.addCalculatedField(QStringLiteral("FULL_OWNER_STR"), FieldType::String, [this](const RowView& r) {
        // Each call reopens the Owners query and overwrites OwnersText, so after the list is read
        // OwnersText holds the owners of the last row computed.
        return text(GetOwnersStr(r.asDouble(QStringLiteral("ID_OBJ"))), 255);
    }, 255);
}

void Tdr_form::addFullSummaFields(Dataset& q)
{
    q.addCalculatedField(QStringLiteral("FULL_CITY_NAME"), FieldType::String, [this](const RowView& r) {
        // With AllSettlements set, a fixed all-settlements caption replaces the row's city name.
        // ReportBySettlements sets the flag before opening FullSumma.
        return text(AllSettlements ? QStringLiteral("Всі міста (села)") : r.asString(QStringLiteral("CITY_NAME")), 250);
    }, 250);
}

} // namespace reports
