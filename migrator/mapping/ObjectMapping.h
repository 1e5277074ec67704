#pragma once
// How one object of an older installation becomes the rows of today's
// database: plain functions over plain rows, no database in sight. The driver
// reads the older rows, calls mapObject, and writes what it answers.
//
// The figures of a letter are recomputed with the workstation's own rules
// (valuation/rules): the summary coefficient, the prices and the totals come
// out exactly as the workstation computes them for the same letter. What is
// the migration's own is here:
//   - the element code (ElementCode.h) and the dictionary check;
//   - J, the sum of PERCENTAGE_NEW over the letter's elements whose code the
//     dictionary knows; the generalised coefficient of a building is J / 100
//     (1 for a structure, purpose 7), and each transferred element gets
//     PERCENTAGE_ADD = round(PERCENTAGE_NEW * 100 / J, 2) (without
//     renormalising when J is 0);
//   - the letter's wear: round(sum of WEAR_PERCENTAGE * PERCENTAGE_ADD / 100)
//     over the transferred elements, when the letter has elements at all;
//   - the kind texts, the skipped letters and rows, the choice between the
//     archive and the main database.

#include "migrator/mapping/CurrentRows.h"
#include "migrator/mapping/LegacyRecords.h"
#include "valuation/rules/records.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace migrator {

// What the mapping asks of the two databases, answered by the driver from
// lookups it holds (the dictionary and depreciation table of today's
// database, the building names and analog units of the older one).
struct MappingLookups {
    std::function<bool(std::int64_t code)> isKnownElement;        // ELEMENTS_DICTIONARY
    std::function<QString(int nameCode)> buildingName;            // older OBJ_NAMES.NAME
    std::function<int(int analogType, int analogCode)> analogUnit; // older MAIN.MEASUREMENT_UNIT
    std::span<const valuation::DevaluationRow> devaluation;        // today's DEVALUATION
};

// "Будинок чи його частина" 1, "Господарська будівля" 2, "Господарська
// споруда" 3; any other text -1.
int letterKindFromText(const QString& text);

// A letter is not transferred when its sub-code is empty, or when it names a
// dictionary element (ANALOG_FOR_7) without an analog type. Its rows go with it.
bool isLetterSkipped(const OldLetter& letter);

// The archive when it holds letters of the object, the main database
// otherwise; when both hold letters the object's USAGE_FLAG decides (a value
// other than 0 and 1 means the archive). A choice that had to be made, or that
// disagrees with the flag, gives a line for the run log.
struct SourceChoice {
    LetterSource source = LetterSource::Main;
    std::optional<QString> logLine;
};
SourceChoice chooseLetterSource(int objCode, int usageFlag, bool mainHasLetters, bool archiveHasLetters);

// J of the older elements (only those with KOEFF > 0 are seen).
double knownWeightSum(std::span<const OldElement> elements, const MappingLookups& lookups);

// PERCENTAGE_ADD of an element from its PERCENTAGE_NEW and the letter's J.
double renormalisedWeight(double percentageNew, double j);

// The OBJ row with zero totals.
NewObject mapObjectRow(const OldObject& old);

// One letter with everything below it, recomputed against the object.
// Empty when the letter is skipped.
std::optional<NewLetter> mapLetter(const OldLetterBundle& old, const NewObject& object,
                                   const MappingLookups& lookups);

// The whole object: its row, the letters of its chosen source (already in
// `old.letters`) and the totals.
NewObjectRows mapObject(const OldObjectBundle& old, const MappingLookups& lookups);

// The object's own owner, numbered by the run's owner counter.
NewOwner mapOwner(const OldObject& old, int ownerCode);

} // namespace migrator
