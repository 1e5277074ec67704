/*
 * Carries values between dataset rows and the plain records that the valuation rules compute on.
 * Each Columns class resolves its column names to field pointers once in resolve(). It pairs each
 * field with a pointer to the record member that the field fills. read() then walks those pairs
 * for one row, and writeChanges() walks them again but sets only the fields whose member differs
 * between before and after. The conversion helpers turn stored variants into optional numbers,
 * where NULL or non-numeric text becomes empty, and variantOf turns an empty optional back into a
 * null variant. resolve must run before read or writeChanges, because until then the tables hold
 * no fields.
 */
#include "valuation/data/RowRecords.h"

#include <cmath>

namespace valuation {
namespace {

using dataset::Field;

// Turns the field that ds.field returns by reference into a pointer, so the column tables can
// store it next to its record member.
Field* fieldOf(const dataset::Dataset& ds, const char* name)
{
    return &ds.field(QString::fromLatin1(name));
}

// A field's value in a row, read where the row keeps it (no copy) unless the
// field is calculated.
inline std::optional<double> doubleIn(const dataset::RowView& row, const Field& field)
{
    // When storedValue gives no pointer, the read goes through row.value(), which returns a copy;
    // that path also serves a calculated field.
    if (const QVariant* stored = row.storedValue(field)) return optionalDouble(*stored);
    return optionalDouble(row.value(field));
}

inline std::optional<int> intIn(const dataset::RowView& row, const Field& field)
{
    // Uses the same two-path read as doubleIn but goes through optionalInt. A held int is taken as
    // is, while a held 2.6 reaches convertedInt and reads as 3.
    if (const QVariant* stored = row.storedValue(field)) return optionalInt(*stored);
    return optionalInt(row.value(field));
}

std::string textIn(const dataset::RowView& row, const Field& field)
{
    // Unlike the numeric readers, this has no empty state: whatever the row holds is turned into
    // text with toString and carried as a UTF-8 std::string.
    if (const QVariant* stored = row.storedValue(field)) return stored->toString().toStdString();
    return row.value(field).toString().toStdString();
}

} // namespace

std::optional<double> convertedDouble(const QVariant& value)
{
    if (dataset::isNullValue(value)) return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Text such as "abc" fails the conversion and reads as empty, not as 0.
    if (!ok) return std::nullopt;
    return d;
}

std::optional<int> convertedInt(const QVariant& value)
{
    if (dataset::isNullValue(value)) return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Infinite and NaN values are turned away before lround. A finite value is rounded half away
    // from zero, so 2.5 gives 3 and -2.5 gives -3.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return static_cast<int>(std::lround(d));
}

// An empty optional becomes an invalid QVariant, which is how a NULL is written back. A present
// value becomes a double or int variant.
QVariant variantOf(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }
QVariant variantOf(const std::optional<int>& value) { return value ? QVariant(*value) : QVariant(); }

// ------------------------------------------------------------------ letters

void LetterColumns::resolve(const dataset::Dataset& letters)
{
    // Kept apart from wholes_ as well, because isResolved() tests this pointer; a non-null
    // purpose_ means resolve has run.
    purpose_ = fieldOf(letters, "PURPOSE_CODE");
    // The letter code is read as text but never written back, since writeChanges walks only
    // wholes_ and numbers_.
    texts_ = {{fieldOf(letters, "OBJ_SUB_CODE"), &LetterRecord::OBJ_SUB_CODE}};
    // Integer columns, each read through intIn, so a NULL stays empty instead of becoming 0.
    wholes_ = {
        {purpose_, &LetterRecord::PURPOSE_CODE},
        {fieldOf(letters, "B_TYPE"), &LetterRecord::B_TYPE},
        {fieldOf(letters, "BUILD_TYPE"), &LetterRecord::BUILD_TYPE},
        {fieldOf(letters, "DECORATIONS"), &LetterRecord::DECORATIONS},
        {fieldOf(letters, "MATERIAL_OBJ"), &LetterRecord::MATERIAL_OBJ},
        {fieldOf(letters, "DATE_OF_BUILDING"), &LetterRecord::DATE_OF_BUILDING},
        {fieldOf(letters, "DEVAL_CODE"), &LetterRecord::DEVAL_CODE},
        {fieldOf(letters, "ANALOG_TYPE"), &LetterRecord::ANALOG_TYPE},
        {fieldOf(letters, "ANALOG_CODE"), &LetterRecord::ANALOG_CODE},
        {fieldOf(letters, "ANALOG_SUB_CODE"), &LetterRecord::ANALOG_SUB_CODE},
    };
    // Each entry names its own member, so the order of this table has no effect on the record that
    // is read.
    numbers_ = {
        {fieldOf(letters, "VOLUME"), &LetterRecord::VOLUME},
        {fieldOf(letters, "PERIMETER"), &LetterRecord::PERIMETER},
        {fieldOf(letters, "AREA_BASEMENT"), &LetterRecord::AREA_BASEMENT},
        {fieldOf(letters, "AREA_GROUND_FLOOR"), &LetterRecord::AREA_GROUND_FLOOR},
        {fieldOf(letters, "AREA_FLOOR_1"), &LetterRecord::AREA_FLOOR_1},
        {fieldOf(letters, "AREA_FLOOR_2"), &LetterRecord::AREA_FLOOR_2},
        {fieldOf(letters, "AREA_FLOOR_3"), &LetterRecord::AREA_FLOOR_3},
        {fieldOf(letters, "AREA_FLOOR_4"), &LetterRecord::AREA_FLOOR_4},
        {fieldOf(letters, "AREA_GARRET"), &LetterRecord::AREA_GARRET},
        {fieldOf(letters, "AREA_OTHER"), &LetterRecord::AREA_OTHER},
        {fieldOf(letters, "BASEMENT_HEIGHT"), &LetterRecord::BASEMENT_HEIGHT},
        {fieldOf(letters, "ANALOG_FOR_7"), &LetterRecord::ANALOG_FOR_7},
        {fieldOf(letters, "PRICE"), &LetterRecord::PRICE},
        {fieldOf(letters, "FLOORS_FACT"), &LetterRecord::FLOORS_FACT},
        {fieldOf(letters, "WEAR_PERCENTAGE"), &LetterRecord::WEAR_PERCENTAGE},
        {fieldOf(letters, "AREA_ALL"), &LetterRecord::AREA_ALL},
        {fieldOf(letters, "PS"), &LetterRecord::PS},
        {fieldOf(letters, "N"), &LetterRecord::N},
        {fieldOf(letters, "H"), &LetterRecord::H},
        {fieldOf(letters, "H_F"), &LetterRecord::H_F},
        {fieldOf(letters, "K"), &LetterRecord::K},
        {fieldOf(letters, "A"), &LetterRecord::A},
        {fieldOf(letters, "CALC_KOEFF"), &LetterRecord::CALC_KOEFF},
        {fieldOf(letters, "SUM_KOEFF"), &LetterRecord::SUM_KOEFF},
        {fieldOf(letters, "CALC_PRICE"), &LetterRecord::CALC_PRICE},
        {fieldOf(letters, "REBUILD_PRICE"), &LetterRecord::REBUILD_PRICE},
        {fieldOf(letters, "INVENT_PRICE"), &LetterRecord::INVENT_PRICE},
    };
}

LetterRecord LetterColumns::read(const dataset::RowView& row) const
{
    LetterRecord r;
    // r.*member is a pointer-to-member access. Each table entry says which field fills which
    // member, so adding a column takes one entry in resolve().
    for (const Text& t : texts_) r.*t.member = textIn(row, *t.field);
    for (const Whole& w : wholes_) r.*w.member = intIn(row, *w.field);
    for (const Number& n : numbers_) r.*n.member = doubleIn(row, *n.field);
    return r;
}

// The dataset argument is not used, because the stored Field pointers already reach the row being
// edited.
void LetterColumns::writeChanges(dataset::Dataset& letters, const LetterRecord& before, const LetterRecord& after) const
{
    Q_UNUSED(letters);
    // Comparing the optionals treats NULL against 0 as a change. A column the rules left alone
    // gets no setValue call at all.
    for (const Whole& w : wholes_)
        if (before.*w.member != after.*w.member) w.field->setValue(variantOf(after.*w.member));
    for (const Number& n : numbers_)
        if (before.*n.member != after.*n.member) n.field->setValue(variantOf(after.*n.member));
}

// ------------------------------------------------------------------ elements

void ElementColumns::resolve(const dataset::Dataset& elements)
{
    // CONSTR_CODE is read as a double like every other element column.
    numbers_ = {
        {fieldOf(elements, "CONSTR_CODE"), &ElementRow::CONSTR_CODE},
        {fieldOf(elements, "PERCENTAGE_OLD"), &ElementRow::PERCENTAGE_OLD},
        {fieldOf(elements, "KOEFF"), &ElementRow::KOEFF},
        {fieldOf(elements, "PERCENTAGE_NEW"), &ElementRow::PERCENTAGE_NEW},
        {fieldOf(elements, "PERCENTAGE_ADD"), &ElementRow::PERCENTAGE_ADD},
        {fieldOf(elements, "WEAR_PERCENTAGE"), &ElementRow::WEAR_PERCENTAGE},
        {fieldOf(elements, "WEAR_PERCENTAGE_RES"), &ElementRow::WEAR_PERCENTAGE_RES},
        {fieldOf(elements, "USER_KOEFF"), &ElementRow::USER_KOEFF},
        {fieldOf(elements, "PRICE_OLD"), &ElementRow::PRICE_OLD},
        {fieldOf(elements, "PRICE_NEW"), &ElementRow::PRICE_NEW},
        {fieldOf(elements, "FACING_PRICE"), &ElementRow::FACING_PRICE},
        {fieldOf(elements, "UNITARY_PRICE"), &ElementRow::UNITARY_PRICE},
    };
    // These four fields, in this order, are what readSummed reads by position. Reordering one list
    // without the other would put values into the wrong members.
    summedFields_ = {fieldOf(elements, "CONSTR_CODE"), fieldOf(elements, "PERCENTAGE_NEW"), fieldOf(elements, "PERCENTAGE_ADD"),
                     fieldOf(elements, "WEAR_PERCENTAGE_RES")};
}

void ElementColumns::readSummed(const QVariant* const* values, ElementRow& into) const
{
    // In the order of summedFields().
    into.CONSTR_CODE = optionalDouble(*values[0]);
    // Each value goes through optionalDouble, so a held double is taken without conversion and a
    // NULL stays empty.
    into.PERCENTAGE_NEW = optionalDouble(*values[1]);
    into.PERCENTAGE_ADD = optionalDouble(*values[2]);
    into.WEAR_PERCENTAGE_RES = optionalDouble(*values[3]);
}

ElementRow ElementColumns::read(const dataset::RowView& row) const
{
    ElementRow r;
    // Fills every element column, unlike readSummed, which sets only four.
    for (const Number& n : numbers_) r.*n.member = doubleIn(row, *n.field);
    return r;
}

void ElementColumns::writeChanges(dataset::Dataset& elements, const ElementRow& before, const ElementRow& after) const
{
    Q_UNUSED(elements);
    // Writes only the columns that differ, in the same way as the letter columns; CONSTR_CODE is
    // in the table, so a changed code is written too.
    for (const Number& n : numbers_)
        if (before.*n.member != after.*n.member) n.field->setValue(variantOf(after.*n.member));
}

std::vector<ElementRow> ElementColumns::readShown(const dataset::Dataset& elements) const
{
    std::vector<ElementRow> rows;
    // A closed dataset gives an empty list instead of failing.
    if (!elements.isOpen()) return rows;
    const int count = elements.recordCount();
    // Exactly recordCount rows are pushed, so the space is reserved once.
    rows.reserve(static_cast<std::size_t>(count));
    // Rows are read in the dataset's own order, so element i of the result is record i.
    for (int i = 0; i < count; ++i) rows.push_back(read(elements.rowAt(i)));
    return rows;
}

// ------------------------------------------------------------------ object

void ObjectColumns::resolve(const dataset::Dataset& object)
{
    // Seismicity is the only integer column of the object, so it is kept in its own pointer
    // instead of a table.
    seismicity_ = fieldOf(object, "SEISMICITY_OBJ");
    numbers_ = {
        {fieldOf(object, "MOUNT_KOEFF"), &ObjectRecord::MOUNT_KOEFF},
        {fieldOf(object, "REBUILD_PRICE_MAIN"), &ObjectRecord::REBUILD_PRICE_MAIN},
        {fieldOf(object, "INVENT_PRICE_MAIN"), &ObjectRecord::INVENT_PRICE_MAIN},
        {fieldOf(object, "REBUILD_PRICE_ALL"), &ObjectRecord::REBUILD_PRICE_ALL},
        {fieldOf(object, "INVENT_PRICE_ALL"), &ObjectRecord::INVENT_PRICE_ALL},
    };
}

ObjectRecord ObjectColumns::read(const dataset::RowView& row) const
{
    ObjectRecord r;
    r.SEISMICITY_OBJ = intIn(row, *seismicity_);
    for (const Number& n : numbers_) r.*n.member = doubleIn(row, *n.field);
    return r;
}

void ObjectColumns::writeChanges(dataset::Dataset& object, const ObjectRecord& before, const ObjectRecord& after) const
{
    Q_UNUSED(object);
    // Compared and written on its own before the number table, under the same only-if-changed
    // rule.
    if (before.SEISMICITY_OBJ != after.SEISMICITY_OBJ) seismicity_->setValue(variantOf(after.SEISMICITY_OBJ));
    for (const Number& n : numbers_)
        if (before.*n.member != after.*n.member) n.field->setValue(variantOf(after.*n.member));
}

std::vector<DevaluationRow> readDevaluation(const dataset::Dataset& devaluation)
{
    std::vector<DevaluationRow> rows;
    // A closed table gives no rows.
    if (!devaluation.isOpen()) return rows;
    // The fields are looked up by name once per call, not once per row.
    const Field& code = devaluation.field(QStringLiteral("CODE"));
    const Field& minYear = devaluation.field(QStringLiteral("MIN_YEAR"));
    const Field& maxYear = devaluation.field(QStringLiteral("MAX_YEAR"));
    const Field& koeff = devaluation.field(QStringLiteral("KOEFF"));
    for (int i = 0; i < devaluation.recordCount(); ++i) {
        const dataset::RowView row = devaluation.rowAt(i);
        DevaluationRow r;
        // A NULL or non-numeric CODE becomes 0. The year bounds and the coefficient stay empty
        // when they are NULL.
        r.CODE = optionalInt(row.value(code)).value_or(0);
        r.MIN_YEAR = optionalInt(row.value(minYear));
        r.MAX_YEAR = optionalInt(row.value(maxYear));
        r.KOEFF = optionalDouble(row.value(koeff));
        rows.push_back(r);
    }
    return rows;
}

} // namespace valuation
