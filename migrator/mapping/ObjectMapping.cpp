/*
 * Maps one older object bundle to the rows of today's database without touching a database.
 * mapObject builds the object row with zero totals, maps each letter against it, and stores the
 * summed figures of the kept letters at the end. mapLetter copies the figures, sets the structure
 * element and transfers the elements whose codes the dictionary knows, computing J and the wear as
 * it goes. It then copies additionals and analogs unchanged, keeps typed notes and recomputes
 * coefficients and prices last. All outside knowledge comes through MappingLookups.
 */
#include "migrator/mapping/ObjectMapping.h"

#include "migrator/mapping/ElementCode.h"
#include "migrator/mapping/MigrationTexts.h"
#include "valuation/rules/depreciation.h"
#include "valuation/rules/element_rules.h"
#include "valuation/rules/geometry.h"
#include "valuation/rules/letter_calculation.h"
#include "valuation/rules/rounding.h"

namespace migrator {
namespace {

std::optional<std::int64_t> codeOf(const OldElementKey& key)
{
    return elementCode(key.CONSTR_TYPE, key.CONSTR_CODE1, key.CONSTR_CODE2, key.CONSTR_CODE3);
}

// The dictionary knows the element; an element without a type has no code.
std::optional<std::int64_t> knownCodeOf(const OldElementKey& key, const MappingLookups& lookups)
{
    const std::optional<std::int64_t> code = codeOf(key);
    if (!code || !lookups.isKnownElement(*code))
        return std::nullopt;
    return code;
}

bool isSeen(const OldElement& element)
{
    return element.KOEFF > 0.0;
}

double roundToHundredths(double x)
{
    // For example, 33.3333 scales to 3333.33, rounds to 3333 and gives 33.33. An exact midpoint
    // goes to the even hundredth.
    return valuation::RoundHalfEven(x * 100.0) / 100.0;
}

valuation::LetterRecord letterFigures(const OldLetter& old)
{
    valuation::LetterRecord r;
    r.OBJ_SUB_CODE = old.OBJ_SUB_CODE.toStdString();
    r.PURPOSE_CODE = old.PURPOSE_CODE;
    r.B_TYPE = letterKindFromText(old.B_TYPE);
    r.FLOORS_FACT = old.FLOORS_FACT;
    r.DATE_OF_BUILDING = old.DATE_OF_BUILDING;
    r.VOLUME = old.VOLUME;
    r.PERIMETER = old.PERIMETER;
    r.AREA_BASEMENT = old.AREA_BASEMENT;
    r.AREA_GROUND_FLOOR = 0.0;
    r.AREA_FLOOR_1 = old.AREA_FLOOR_1;
    r.AREA_FLOOR_2 = old.AREA_FLOOR_2;
    r.AREA_FLOOR_3 = old.AREA_FLOOR_3;
    r.AREA_FLOOR_4 = old.AREA_FLOOR_4;
    r.AREA_GARRET = 0.0;
    r.AREA_OTHER = old.AREA_OTHER;
    r.BASEMENT_HEIGHT = old.BASEMENT_HEIGHT;
    r.BUILD_TYPE = old.BUILD_TYPE;
    r.DECORATIONS = old.DECORATIONS;
    r.MATERIAL_OBJ = old.MATERIALS;
    r.DEVAL_CODE = old.DEVAL_CODE;
    r.PRICE = old.PRICE;
    r.CALC_KOEFF = old.CALC_KOEFF;
    r.SUM_KOEFF = old.SUM_KOEFF;
    r.CALC_PRICE = old.CALC_PRICE;
    r.REBUILD_PRICE = old.REBUILD_PRICE;
    r.WEAR_PERCENTAGE = old.WEAR_PERCENTAGE;
    r.INVENT_PRICE = old.INVENT_PRICE;
    r.ANALOG_TYPE = old.ANALOG_TYPE;
    r.ANALOG_CODE = old.ANALOG_CODE;
    r.ANALOG_SUB_CODE = old.ANALOG_SUB_CODE;
    // Geometry starts at 0: a letter without a first floor keeps 0 in all of it.
    r.PS = r.N = r.H = r.H_F = r.K = r.A = 0.0;
    // Runs after every copied field is in place and the geometry fields are zeroed.
    valuation::UpdateGeometry(r);
    return r;
}

// The dictionary element of a structure, or the analog's unit of measure.
void mapStructureElement(const OldLetter& old, NewLetter& letter, const MappingLookups& lookups)
{
    // An empty ANALOG_FOR_7 means no dictionary element: ANALOG_FOR_7 is stored as 0 and the unit
    // comes from the older lookup by analog type and code.
    if (old.ANALOG_FOR_7.isEmpty()) {
        letter.figures.ANALOG_FOR_7 = 0.0;
        letter.MEASUREMENT_UNIT = lookups.analogUnit(old.ANALOG_TYPE, old.ANALOG_CODE);
        return;
    }
    // The text is not empty here, so elementCode always answers and value_or(0) never applies. The
    // replacement table is applied too, and the code is stored as a double.
    const std::optional<std::int64_t> code =
        elementCode(old.ANALOG_FOR_7, old.ANALOG_TYPE, old.ANALOG_CODE, old.ANALOG_SUB_CODE);
    letter.figures.ANALOG_FOR_7 = static_cast<double>(code.value_or(0));
    letter.MEASUREMENT_UNIT = old.MEASUREMENT_UNIT_FOR_7_CODE;
}

NewElement mapElement(const OldElement& old, std::int64_t code, double j)
{
    // WILLINGNESS_PERCENTAGE is always 100 and PERC always 0. PERCENTAGE_ADD is the weight
    // renormalised by J, and the wear share is computed from it; PERCENTAGE_NEW 25 with J 80 gives
    // 31.25.
    NewElement e;
    e.source = old.key;
    e.CONSTR_CODE = code;
    e.FACING_CODE = old.FACING_CODE;
    e.PRICE_OLD = old.PRICE_OLD;
    e.PRICE_NEW = old.PRICE_NEW;
    e.KOEFF = old.KOEFF;
    e.PERCENTAGE_OLD = old.PERCENTAGE_OLD;
    e.PERCENTAGE_NEW = old.PERCENTAGE_NEW;
    e.UNITARY_PRICE_OLD = old.UNITARY_PRICE_OLD;
    e.USER_KOEFF = old.USER_KOEFF;
    e.ANALOG_FLAG = old.ANALOG_FLAG;
    e.WEAR_PERCENTAGE = old.WEAR_PERCENTAGE;
    e.WILLINGNESS_PERCENTAGE = 100.0;
    e.PERCENTAGE_ADD = renormalisedWeight(old.PERCENTAGE_NEW, j);
    e.WEAR_PERCENTAGE_RES = valuation::WearShare(e.PERCENTAGE_ADD, e.WEAR_PERCENTAGE);
    // For example, KOEFF 2 with PRICE_OLD 50 gives 100.
    e.UNITARY_PRICE = old.KOEFF * old.PRICE_OLD;
    e.PERC = 0.0;
    e.TECH_NOTES = old.TECH_NOTES;
    return e;
}

// Elements of the letter and its wear; answers J.
double mapElements(const std::vector<OldElement>& olds, NewLetter& letter, const MappingLookups& lookups)
{
    // J counts every seen element with a known code, including those with CONSTR_CODE1 0 that the
    // loop below leaves out.
    const double j = knownWeightSum(olds, lookups);
    bool hasElements = false;
    double wear = 0.0;
    for (const OldElement& old : olds) {
        if (!isSeen(old))
            continue;
        hasElements = true;
        const std::optional<std::int64_t> code = knownCodeOf(old.key, lookups);
        // Unknown codes and keys with CONSTR_CODE1 0 are not transferred, but the letter still
        // counts as having elements.
        if (!code || old.key.CONSTR_CODE1 == 0)
            continue;
        letter.elements.push_back(mapElement(old, *code, j));
        wear = wear + letter.elements.back().WEAR_PERCENTAGE_RES;
    }
    // The wear is overwritten whenever any row is seen, becoming 0 if none was transferred. A
    // letter without seen rows keeps its older WEAR_PERCENTAGE.
    if (hasElements)
        letter.figures.WEAR_PERCENTAGE = valuation::RoundHalfEven(wear);
    return j;
}

void mapNotes(const std::vector<OldNote>& olds, NewLetter& letter)
{
    for (const OldNote& old : olds) {
        if (old.key.CONSTR_TYPE.isEmpty() || old.key.CONSTR_CODE1 == 0)
            continue;
        // A non-empty type means codeOf always has a value, so the dereference holds. Notes are
        // not checked against the dictionary and keep their own PERCENTAGE.
        letter.notes.push_back({old.key, *codeOf(old.key), old.PERCENTAGE});
    }
}

// The coefficients and prices of the letter, by the workstation's rules.
void recompute(NewLetter& letter, double j, const NewObject& object, const MappingLookups& lookups)
{
    // CALC_KOEFF is J/100 for a building (J 80 gives 0.8) and 1 for a structure. The summary
    // coefficient is built from it, the letter and the object's figures, and the prices are
    // derived from it with the devaluation coefficient for the letter's DEVAL_CODE.
    valuation::LetterRecord& r = letter.figures;
    const bool structure = valuation::IsStructure(r);
    const double k0 = structure ? 1.0 : j / 100.0;
    valuation::StoreFinite(r.CALC_KOEFF, k0);
    const double k = valuation::SummaryCoefficient(k0, r, object.figures);
    valuation::StoreFinite(r.SUM_KOEFF, k);
    valuation::StorePrices(r, structure, k, valuation::DevaluationKoeff(r.DEVAL_CODE, lookups.devaluation));
}

} // namespace

int letterKindFromText(const QString& text)
{
    // Exact match, case and spacing included; any other text, the empty one too, gives -1.
    if (text == QStringLiteral("Будинок чи його частина"))
        return 1;
    if (text == QStringLiteral("Господарська будівля"))
        return 2;
    if (text == QStringLiteral("Господарська споруда"))
        return 3;
    return -1;
}

bool isLetterSkipped(const OldLetter& letter)
{
    // A letter without a sub-code is dropped, as is one naming a dictionary element with
    // ANALOG_TYPE 0.
    if (letter.OBJ_SUB_CODE.isEmpty())
        return true;
    return !letter.ANALOG_FOR_7.isEmpty() && letter.ANALOG_TYPE == 0;
}

SourceChoice chooseLetterSource(int objCode, int usageFlag, bool mainHasLetters, bool archiveHasLetters)
{
    // When both bases hold letters, the flag decides and a line is always logged. Otherwise the
    // archive is taken if it holds letters, else the main base (also when neither does), and a
    // line is logged only on disagreement. For example, flag 2 with letters only in the main base
    // gives Main and a line naming the main base.
    const bool flagSaysArchive = usageFlag != 0 && usageFlag != 1;
    SourceChoice choice;
    if (mainHasLetters && archiveHasLetters) {
        choice.source = flagSaysArchive ? LetterSource::Archive : LetterSource::Main;
        choice.logLine = texts::sourceUncertain(objCode, flagSaysArchive);
        return choice;
    }
    choice.source = archiveHasLetters ? LetterSource::Archive : LetterSource::Main;
    const bool tookArchive = choice.source == LetterSource::Archive;
    if (tookArchive != flagSaysArchive)
        choice.logLine = texts::sourceUncertain(objCode, tookArchive);
    return choice;
}

double knownWeightSum(std::span<const OldElement> elements, const MappingLookups& lookups)
{
    // For example, seen known elements at 30 and 50 plus an unknown one at 20 give J 80.
    double j = 0.0;
    for (const OldElement& e : elements)
        if (isSeen(e) && knownCodeOf(e.key, lookups))
            j = j + e.PERCENTAGE_NEW;
    return j;
}

double renormalisedWeight(double percentageNew, double j)
{
    // J is 0 when no seen element has a known code; the weight is then only rounded to hundredths.
    if (j != 0.0)
        return roundToHundredths(percentageNew * 100.0 / j);
    return roundToHundredths(percentageNew);
}

NewObject mapObjectRow(const OldObject& old)
{
    // ID_OBJ repeats OBJ_CODE as a double. USAGE_FLAG is reset to 0 whatever the older value was,
    // and StoreTotals with empty totals fills the sums with zeros.
    NewObject o;
    o.ID_OBJ = static_cast<double>(old.OBJ_CODE);
    o.OBJ_CODE = old.OBJ_CODE;
    o.INVENT_CODE = old.INVENT_CODE;
    o.REESTR_CODE = old.REESTR_CODE;
    o.JUST_CODE = old.JUST_CODE;
    o.REGION_CODE = old.REGION_CODE;
    o.DISTRICT_CODE = old.DISTRICT_CODE;
    o.CITY_CODE = old.CITY_CODE;
    o.STREET_CODE = old.STREET_CODE;
    o.NUMBER = old.NUMBER;
    o.CALCULATION_DATE = old.CALCULATION_DATE;
    o.INVENT_DATE = old.INVENT_DATE;
    o.EXECUTER_CODE = old.EXECUTER_CODE;
    o.SUPERVISOR_CODE = old.SUPERVISOR_CODE;
    o.USAGE_FLAG = 0;
    o.figures.SEISMICITY_OBJ = old.SEISMICITY;
    o.figures.MOUNT_KOEFF = old.MOUNT_KOEFF;
    valuation::StoreTotals(o.figures, {});
    return o;
}

std::optional<NewLetter> mapLetter(const OldLetterBundle& old, const NewObject& object,
                                   const MappingLookups& lookups)
{
    const OldLetter& l = old.letter;
    if (isLetterSkipped(l))
        return std::nullopt;
    NewLetter letter;
    letter.OBJ_SUB_CODE = l.OBJ_SUB_CODE;
    letter.figures = letterFigures(l);
    letter.NAME_CODE = l.NAME_CODE;
    letter.ANALOG_VOLUME = l.ANALOG_VOLUME;
    letter.ANALOG_DELTA = l.ANALOG_DELTA;
    letter.NAME_OBJECT = lookups.buildingName(l.NAME_CODE);
    letter.TECH_NOTES = l.TECH_NOTES;
    letter.SINGLE_NOTES = l.SINGLE_NOTES;
    mapStructureElement(l, letter, lookups);

    // Must run before recompute, which needs the J it answers.
    const double j = mapElements(old.elements, letter, lookups);
    // Additionals and analogs pass through unchanged.
    letter.additionals = old.additionals;
    letter.analogs = old.analogs;
    mapNotes(old.notes, letter);
    // Reads object.figures, so the object row has to be mapped before any letter.
    recompute(letter, j, object, lookups);
    return letter;
}

NewObjectRows mapObject(const OldObjectBundle& old, const MappingLookups& lookups)
{
    NewObjectRows rows;
    rows.object = mapObjectRow(old.object);
    rows.source = old.source;
    valuation::ObjectTotals totals;
    for (const OldLetterBundle& oldLetter : old.letters) {
        // Each letter is recomputed against rows.object, whose totals are still zero at this
        // point.
        std::optional<NewLetter> letter = mapLetter(oldLetter, rows.object, lookups);
        if (!letter)
            continue;
        // Letters of unknown kind are still transferred and totalled; only their sub-codes are
        // collected for the caller.
        if (valuation::Num(letter->figures.B_TYPE) == -1)
            rows.lettersOfUnknownKind.push_back(letter->OBJ_SUB_CODE);
        valuation::AddToTotals(totals, letter->figures);
        rows.letters.push_back(std::move(*letter));
    }
    // Replaces the zero totals from mapObjectRow with the sums over the kept letters.
    valuation::StoreTotals(rows.object.figures, totals);
    return rows;
}

NewOwner mapOwner(const OldObject& old, int ownerCode)
{
    NewOwner owner;
    // OWNER_TYPE 1 with the whole share (1.0); ownerCode comes from the caller's counter.
    owner.OWNER_TYPE = 1;
    owner.OWNER_CODE = ownerCode;
    owner.OWNER_NAME = old.OWNER;
    owner.OWNER_PERSENT = 1.0;
    return owner;
}

} // namespace migrator
