#pragma once
// Rows of an older installation (database versions 1.3 to 1.5) as the
// migration reads them. Numbers and texts are read the way the older program
// read its fields: an empty number arrives as 0 and an empty text as "";
// only the two dates of an object keep their emptiness.

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace migrator {

// OBJ: one object of valuation.
struct OldObject {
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
    int SEISMICITY = 0;
    double MOUNT_KOEFF = 0.0;
    int USAGE_FLAG = 0;  // other than 0 and 1: the object belongs to the archive
    QString OWNER;
};

// OBJECTS: a letter, with its kind as text.
struct OldLetter {
    int OBJ_CODE = 0;
    QString OBJ_SUB_CODE;
    int NAME_CODE = 0;
    int PURPOSE_CODE = 0;
    QString B_TYPE;
    double FLOORS_FACT = 0.0;
    int DATE_OF_BUILDING = 0;
    double VOLUME = 0.0;
    double PERIMETER = 0.0;
    double AREA_BASEMENT = 0.0;
    double AREA_FLOOR_1 = 0.0;
    double AREA_FLOOR_2 = 0.0;
    double AREA_FLOOR_3 = 0.0;
    double AREA_FLOOR_4 = 0.0;
    double AREA_OTHER = 0.0;
    double BASEMENT_HEIGHT = 0.0;
    int BUILD_TYPE = 0;
    int DECORATIONS = 0;
    int MATERIALS = 0;
    int DEVAL_CODE = 0;
    double PRICE = 0.0;
    double CALC_KOEFF = 0.0;
    double SUM_KOEFF = 0.0;
    double CALC_PRICE = 0.0;
    double REBUILD_PRICE = 0.0;
    double WEAR_PERCENTAGE = 0.0;
    double INVENT_PRICE = 0.0;
    int ANALOG_TYPE = 0;
    int ANALOG_CODE = 0;
    int ANALOG_SUB_CODE = 0;
    double ANALOG_VOLUME = 0.0;
    double ANALOG_DELTA = 0.0;
    QString ANALOG_FOR_7;
    int MEASUREMENT_UNIT_FOR_7_CODE = 0;
    QString TECH_NOTES;
    QString SINGLE_NOTES;
};

// The four texts and numbers that name an older construction element.
struct OldElementKey {
    QString CONSTR_TYPE;
    int CONSTR_CODE1 = 0;
    int CONSTR_CODE2 = 0;
    int CONSTR_CODE3 = 0;
};

// OBJECT_ELEMENTS (only rows with KOEFF > 0 are read).
struct OldElement {
    OldElementKey key;
    int FACING_CODE = 0;
    double PRICE_OLD = 0.0;
    double PRICE_NEW = 0.0;
    double KOEFF = 0.0;
    double PERCENTAGE_OLD = 0.0;
    double PERCENTAGE_NEW = 0.0;
    double UNITARY_PRICE_OLD = 0.0;
    double USER_KOEFF = 0.0;
    int ANALOG_FLAG = 0;
    double WEAR_PERCENTAGE = 0.0;
    QString TECH_NOTES;
};

// OBJECT_ADDITIONALS: an extension of the letter.
struct OldAdditional {
    int CODE_ADDITION = 0;
    double VOLUME = 0.0;
    double PERIMETER = 0.0;
    double AREA = 0.0;
    double FLOORS_NUMBER = 0.0;
    double HEIGHT = 0.0;
    double PERIMETER_TO_AREA = 0.0;
};

// ANALOGS_ADDS: a potential analog of the letter.
struct OldAnalog {
    int ANALOG_TYPE = 0;
    int ANALOG_CODE = 0;
    int ANALOG_SUB_CODE = 0;
    double VOLUME = 0.0;
    double DELTA = 0.0;
};

// OBJECT_NOTES: an element counted "в тому числі".
struct OldNote {
    OldElementKey key;
    double PERCENTAGE = 0.0;
};

// A letter with the rows below it, all from the same database.
struct OldLetterBundle {
    OldLetter letter;
    std::vector<OldElement> elements;
    std::vector<OldAdditional> additionals;
    std::vector<OldAnalog> analogs;
    std::vector<OldNote> notes;
};

// Where an object's letters were read from.
enum class LetterSource { Main, Archive };

// One object with the letters of the source chosen for it.
struct OldObjectBundle {
    OldObject object;
    LetterSource source = LetterSource::Main;
    std::vector<OldLetterBundle> letters;
};

} // namespace migrator
