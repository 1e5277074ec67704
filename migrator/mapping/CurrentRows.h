#pragma once
// The rows one older object becomes in today's database, before they are
// written. The letter's figures live in a valuation::LetterRecord so that the
// workstation's own rules compute them; the columns those rules do not know
// sit beside it.

#include "migrator/mapping/LegacyRecords.h"
#include "valuation/rules/records.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace migrator {

// OBJ. The four totals are in `figures`.
struct NewObject {
    double ID_OBJ = 0.0;
    int OBJ_CODE = 0;
    QString INVENT_CODE;
    QString REESTR_CODE;
    QString JUST_CODE;
    int REGION_CODE = 0;
    int DISTRICT_CODE = 0;
    int CITY_CODE = 0;
    int STREET_CODE = 0;
    QString NUMBER;
    std::optional<QDate> CALCULATION_DATE;
    std::optional<QDate> INVENT_DATE;
    int EXECUTER_CODE = 0;
    int SUPERVISOR_CODE = 0;
    int USAGE_FLAG = 0;
    // SEISMICITY_OBJ, MOUNT_KOEFF and the totals.
    valuation::ObjectRecord figures;
};

// OBJECT_ELEMENTS with its note (OBJECT_ELEM_NOT.TECH_NOTES).
struct NewElement {
    OldElementKey source;  // how the older database named it, for the run log
    std::int64_t CONSTR_CODE = 0;
    int FACING_CODE = 0;
    double PRICE_OLD = 0.0;
    double PRICE_NEW = 0.0;
    double KOEFF = 0.0;
    double PERCENTAGE_OLD = 0.0;
    double PERCENTAGE_NEW = 0.0;
    double PERCENTAGE_ADD = 0.0;
    double UNITARY_PRICE_OLD = 0.0;
    double UNITARY_PRICE = 0.0;
    double USER_KOEFF = 0.0;
    int ANALOG_FLAG = 0;
    double WEAR_PERCENTAGE = 0.0;
    double WEAR_PERCENTAGE_RES = 0.0;
    double WILLINGNESS_PERCENTAGE = 100.0;
    double PERC = 0.0;
    QString TECH_NOTES;
};

// OBJECT_NOTES: an element counted "в тому числі".
struct NewNote {
    OldElementKey source;
    std::int64_t CONSTR_CODE = 0;
    double PERCENTAGE = 0.0;
};

// OBJECTS with its notes row (OBJECTS_TECH_NOT) and the rows below it.
struct NewLetter {
    QString OBJ_SUB_CODE;
    valuation::LetterRecord figures;  // measures, choices, geometry, coefficients, prices
    int NAME_CODE = 0;
    double ANALOG_VOLUME = 0.0;
    double ANALOG_DELTA = 0.0;
    double KOEFF_FOR_7 = 1.0;
    int MEASUREMENT_UNIT = 0;
    double WILLINGNESS_PERCENTAGE_RES = 100.0;
    double ADJUST_AREA_BASEMENT = 0.0;
    // OBJECTS_TECH_NOT
    QString NAME_OBJECT;
    QString TECH_NOTES;
    QString SINGLE_NOTES;

    std::vector<NewElement> elements;
    std::vector<OldAdditional> additionals;  // copied column for column
    std::vector<OldAnalog> analogs;          // copied column for column
    std::vector<NewNote> notes;
};

// OWNER and OBJ_OWNER: every object gets an owner of its own.
struct NewOwner {
    int OWNER_TYPE = 1;
    int OWNER_CODE = 0;
    QString OWNER_NAME;
    double OWNER_PERSENT = 1.0;
};

struct NewObjectRows {
    NewObject object;
    LetterSource source = LetterSource::Main;
    std::vector<NewLetter> letters;
    // Letters whose kind text is none of the three known ones (written with -1).
    std::vector<QString> lettersOfUnknownKind;
};

} // namespace migrator
