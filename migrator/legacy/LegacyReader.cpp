/*
 * Reads an older installation's version, lookups and objects through fb statements, streaming the
 * objects rather than loading them. LegacyObjectStream fetches one OBJ row at a time and asks two
 * LetterTablesCursor instances, one on the main and one on the archive transaction, for that
 * object's letters. Each LetterTablesCursor holds five ObjectOrderedCursor statements ordered by
 * OBJ_CODE. They only move forward, so object codes must be asked for in ascending order.
 * chooseLetterSource then picks which side's letters the bundle keeps.
 */
#include "migrator/legacy/LegacyReader.h"

#include <vector>

namespace migrator {
namespace {

// Reading a column the way the older program read its fields: an empty
// number is 0 and an empty text "".
int intAt(const fb::Statement& st, int column) { return st.value(column).toInt(); }
double doubleAt(const fb::Statement& st, int column) { return st.value(column).toDouble(); }
QString textAt(const fb::Statement& st, int column) { return st.value(column).toString(); }
// Unlike the other readers, a null date stays distinct (nullopt) instead of turning into some
// default QDate.
std::optional<QDate> dateAt(const fb::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    return st.value(column).toDate();
}

// The OBJ_CODE ordering must match the letter-table queries: the letter cursors only advance, so
// objects visited out of order would find their rows already passed.
const QString kObjectsSql = QStringLiteral(
    "select OBJ_CODE, INVENT_CODE, REESTR_CODE, JUST_CODE, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, "
    "NUMBER, CALCULATION_DATE, INVENT_DATE, EXECUTER_CODE, SUPERVISOR_CODE, SEISMICITY, MOUNT_KOEFF, USAGE_FLAG, "
    "OWNER from OBJ order by OBJ_CODE");

// Column positions here are the indexes readLetter uses; OBJ_CODE must stay column 0 and
// OBJ_SUB_CODE column 1, as ObjectOrderedCursor and letterOf read them there.
const QString kLettersSql = QStringLiteral(
    "select OBJ_CODE, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE, B_TYPE, FLOORS_FACT, DATE_OF_BUILDING, VOLUME, "
    "PERIMETER, AREA_BASEMENT, AREA_FLOOR_1, AREA_FLOOR_2, AREA_FLOOR_3, AREA_FLOOR_4, AREA_OTHER, "
    "BASEMENT_HEIGHT, BUILD_TYPE, DECORATIONS, MATERIALS, DEVAL_CODE, PRICE, CALC_KOEFF, SUM_KOEFF, CALC_PRICE, "
    "REBUILD_PRICE, WEAR_PERCENTAGE, INVENT_PRICE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, ANALOG_VOLUME, "
    "ANALOG_DELTA, ANALOG_FOR_7, MEASUREMENT_UNIT_FOR_7_CODE, TECH_NOTES, SINGLE_NOTES "
    "from OBJECTS order by OBJ_CODE, OBJ_SUB_CODE");

// Elements with a coefficient of 0 (or none) are not part of the letter.
const QString kElementsSql = QStringLiteral(
    "select OBJ_CODE, OBJ_SUB_CODE, CONSTR_TYPE, CONSTR_CODE1, CONSTR_CODE2, CONSTR_CODE3, FACING_CODE, "
    "PRICE_OLD, PRICE_NEW, KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW, UNITARY_PRICE_OLD, USER_KOEFF, ANALOG_FLAG, "
    "WEAR_PERCENTAGE, TECH_NOTES from OBJECT_ELEMENTS where KOEFF > 0 "
    "order by OBJ_CODE, OBJ_SUB_CODE, CONSTR_TYPE, CONSTR_CODE1, CONSTR_CODE2, CONSTR_CODE3");

// As in every letter-table query, columns 0 and 1 are OBJ_CODE and OBJ_SUB_CODE, so the row
// readers start their own fields at index 2.
const QString kAdditionalsSql = QStringLiteral(
    "select OBJ_CODE, OBJ_SUB_CODE, CODE_ADDITION, VOLUME, PERIMETER, AREA, FLOORS_NUMBER, HEIGHT, "
    "PERIMETER_TO_AREA from OBJECT_ADDITIONALS order by OBJ_CODE, OBJ_SUB_CODE, CODE_ADDITION");

const QString kAnalogsSql = QStringLiteral(
    "select OBJ_CODE, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, VOLUME, DELTA "
    "from ANALOGS_ADDS order by OBJ_CODE, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE");

const QString kNotesSql = QStringLiteral(
    "select OBJ_CODE, OBJ_SUB_CODE, CONSTR_TYPE, CONSTR_CODE1, CONSTR_CODE2, CONSTR_CODE3, PERCENTAGE "
    "from OBJECT_NOTES order by OBJ_CODE, OBJ_SUB_CODE, CONSTR_TYPE, CONSTR_CODE1, CONSTR_CODE2, CONSTR_CODE3");

// Each index follows the column order of kObjectsSql; reordering the select without updating these
// indexes would silently swap fields.
OldObject readObject(const fb::Statement& st)
{
    OldObject o;
    o.OBJ_CODE = intAt(st, 0);
    o.INVENT_CODE = textAt(st, 1);
    o.REESTR_CODE = textAt(st, 2);
    o.JUST_CODE = textAt(st, 3);
    o.REGION_CODE = intAt(st, 4);
    o.DISTRICT_CODE = intAt(st, 5);
    o.CITY_CODE = intAt(st, 6);
    o.STREET_CODE = intAt(st, 7);
    o.NUMBER = textAt(st, 8);
    o.CALCULATION_DATE = dateAt(st, 9);
    o.INVENT_DATE = dateAt(st, 10);
    o.EXECUTER_CODE = intAt(st, 11);
    o.SUPERVISOR_CODE = intAt(st, 12);
    o.SEISMICITY = intAt(st, 13);
    o.MOUNT_KOEFF = doubleAt(st, 14);
    o.USAGE_FLAG = intAt(st, 15);
    o.OWNER = textAt(st, 16);
    return o;
}

OldLetter readLetter(const fb::Statement& st)
{
    OldLetter l;
    l.OBJ_CODE = intAt(st, 0);
    l.OBJ_SUB_CODE = textAt(st, 1);
    l.NAME_CODE = intAt(st, 2);
    l.PURPOSE_CODE = intAt(st, 3);
    l.B_TYPE = textAt(st, 4);
    l.FLOORS_FACT = doubleAt(st, 5);
    l.DATE_OF_BUILDING = intAt(st, 6);
    l.VOLUME = doubleAt(st, 7);
    l.PERIMETER = doubleAt(st, 8);
    l.AREA_BASEMENT = doubleAt(st, 9);
    l.AREA_FLOOR_1 = doubleAt(st, 10);
    l.AREA_FLOOR_2 = doubleAt(st, 11);
    l.AREA_FLOOR_3 = doubleAt(st, 12);
    l.AREA_FLOOR_4 = doubleAt(st, 13);
    l.AREA_OTHER = doubleAt(st, 14);
    l.BASEMENT_HEIGHT = doubleAt(st, 15);
    l.BUILD_TYPE = intAt(st, 16);
    l.DECORATIONS = intAt(st, 17);
    l.MATERIALS = intAt(st, 18);
    l.DEVAL_CODE = intAt(st, 19);
    l.PRICE = doubleAt(st, 20);
    l.CALC_KOEFF = doubleAt(st, 21);
    l.SUM_KOEFF = doubleAt(st, 22);
    l.CALC_PRICE = doubleAt(st, 23);
    l.REBUILD_PRICE = doubleAt(st, 24);
    l.WEAR_PERCENTAGE = doubleAt(st, 25);
    l.INVENT_PRICE = doubleAt(st, 26);
    l.ANALOG_TYPE = intAt(st, 27);
    l.ANALOG_CODE = intAt(st, 28);
    l.ANALOG_SUB_CODE = intAt(st, 29);
    l.ANALOG_VOLUME = doubleAt(st, 30);
    l.ANALOG_DELTA = doubleAt(st, 31);
    l.ANALOG_FOR_7 = textAt(st, 32);
    l.MEASUREMENT_UNIT_FOR_7_CODE = intAt(st, 33);
    l.TECH_NOTES = textAt(st, 34);
    l.SINGLE_NOTES = textAt(st, 35);
    return l;
}

// Reads four consecutive columns starting at `first`: the text CONSTR_TYPE and the three integer
// codes. Elements and notes both place them at 2..5.
OldElementKey readKey(const fb::Statement& st, int first)
{
    return {textAt(st, first), intAt(st, first + 1), intAt(st, first + 2), intAt(st, first + 3)};
}

OldElement readElement(const fb::Statement& st)
{
    OldElement e;
    e.key = readKey(st, 2);
    e.FACING_CODE = intAt(st, 6);
    e.PRICE_OLD = doubleAt(st, 7);
    e.PRICE_NEW = doubleAt(st, 8);
    e.KOEFF = doubleAt(st, 9);
    e.PERCENTAGE_OLD = doubleAt(st, 10);
    e.PERCENTAGE_NEW = doubleAt(st, 11);
    e.UNITARY_PRICE_OLD = doubleAt(st, 12);
    e.USER_KOEFF = doubleAt(st, 13);
    e.ANALOG_FLAG = intAt(st, 14);
    e.WEAR_PERCENTAGE = doubleAt(st, 15);
    e.TECH_NOTES = textAt(st, 16);
    return e;
}

OldAdditional readAdditional(const fb::Statement& st)
{
    // Positional brace initialisation: the column order of kAdditionalsSql decides which field
    // receives which value.
    return {intAt(st, 2), doubleAt(st, 3), doubleAt(st, 4), doubleAt(st, 5),
            doubleAt(st, 6), doubleAt(st, 7), doubleAt(st, 8)};
}

OldAnalog readAnalog(const fb::Statement& st)
{
    return {intAt(st, 2), intAt(st, 3), intAt(st, 4), doubleAt(st, 5), doubleAt(st, 6)};
}

OldNote readNote(const fb::Statement& st)
{
    return {readKey(st, 2), doubleAt(st, 6)};
}

// A cursor over rows ordered by OBJ_CODE (column 0) that hands out the rows
// of one object at a time. Rows of codes that no object asks for are passed.
class ObjectOrderedCursor {
public:
    // The first row is fetched here, so has_ and code_ describe the current row before any rowsOf
    // call.
    ObjectOrderedCursor(fb::Transaction& tr, const QString& sql) : st_(tr, sql)
    {
        st_.open();
        advance();
    }

    // Skips rows whose code is below objCode, then hands each row equal to it to `take`. Example:
    // positioned at code 5, rowsOf(7) passes the 5 and 6 rows, takes the 7 rows and stops on the
    // first 8. A later rowsOf(6) then gets nothing.
    template <typename Take>
    void rowsOf(int objCode, Take&& take)
    {
        while (has_ && code_ < objCode)
            advance();
        while (has_ && code_ == objCode) {
            take(st_);
            advance();
        }
    }

private:
    // After the last row has_ becomes false and code_ keeps its stale value; both loops in rowsOf
    // test has_ first.
    void advance()
    {
        has_ = st_.fetch();
        if (has_)
            code_ = intAt(st_, 0);
    }

    fb::Statement st_;
    bool has_ = false;
    int code_ = 0;
};

} // namespace

// Only trailing blanks are ignored. "A  " and "A" both trim to length 1 and match, while " A" and
// "A" differ.
bool sameSubCode(const QString& a, const QString& b)
{
    auto trimmedLength = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        return n;
    };
    const qsizetype n = trimmedLength(a);
    return n == trimmedLength(b) && QStringView(a).left(n) == QStringView(b).left(n);
}

class LetterTablesCursor {
public:
    explicit LetterTablesCursor(fb::Transaction& tr)
        : letters_(tr, kLettersSql), elements_(tr, kElementsSql), additionals_(tr, kAdditionalsSql),
          analogs_(tr, kAnalogsSql), notes_(tr, kNotesSql)
    {
    }

    // Every row of the object, grouped under its letter. Rows without a
    // letter of their own are dropped.
    std::vector<OldLetterBundle> lettersOf(int objCode)
    {
        // Letters are gathered first because the other four tables are attached to them by
        // sub-code; an element, additional, analog or note whose sub-code has no letter makes
        // letterOf return null and is dropped.
        std::vector<OldLetterBundle> letters;
        letters_.rowsOf(objCode, [&](const fb::Statement& st) { letters.push_back({readLetter(st), {}, {}, {}, {}}); });
        // Linear search over this object's letters only, compared with sameSubCode so blank-padded
        // sub-codes still match.
        auto letterOf = [&](const fb::Statement& st) -> OldLetterBundle* {
            const QString sub = textAt(st, 1);
            for (OldLetterBundle& l : letters)
                if (sameSubCode(l.letter.OBJ_SUB_CODE, sub))
                    return &l;
            return nullptr;
        };
        // The four tables have independent cursors. Each is still advanced to objCode here even
        // when no letter matched, which keeps it in step for the next object.
        elements_.rowsOf(objCode, [&](const fb::Statement& st) {
            if (OldLetterBundle* l = letterOf(st)) l->elements.push_back(readElement(st));
        });
        additionals_.rowsOf(objCode, [&](const fb::Statement& st) {
            if (OldLetterBundle* l = letterOf(st)) l->additionals.push_back(readAdditional(st));
        });
        analogs_.rowsOf(objCode, [&](const fb::Statement& st) {
            if (OldLetterBundle* l = letterOf(st)) l->analogs.push_back(readAnalog(st));
        });
        notes_.rowsOf(objCode, [&](const fb::Statement& st) {
            if (OldLetterBundle* l = letterOf(st)) l->notes.push_back(readNote(st));
        });
        return letters;
    }

private:
    ObjectOrderedCursor letters_;
    ObjectOrderedCursor elements_;
    ObjectOrderedCursor additionals_;
    ObjectOrderedCursor analogs_;
    ObjectOrderedCursor notes_;
};

// A snapshot gives every query of the run the same database state, and readOnly means the older
// databases are never written.
fb::TransactionOptions legacyReadOptions()
{
    fb::TransactionOptions o = fb::TransactionOptions::snapshot();
    o.readOnly = true;
    return o;
}

LegacyVersion readLegacyVersion(fb::Transaction& older)
{
    // With no VERSION_INFO row the result is {0, 0}, which isSupported rejects.
    const auto rows = fb::selectRows(older, QStringLiteral("select MAJOR_VERSION, MINOR_VERSION from VERSION_INFO"));
    if (rows.empty())
        return {};
    return {rows.front().at(0).toInt(), rows.front().at(1).toInt()};
}

int countLegacyObjects(fb::Transaction& older)
{
    return fb::selectValue(older, QStringLiteral("select count(*) from OBJ")).toInt();
}

// A (type, code) pair missing from MAIN yields unit 0.
int LegacyLookups::analogUnit(int type, int code) const
{
    const auto it = analogUnits.find({type, code});
    return it == analogUnits.end() ? 0 : it->second;
}

LegacyLookups readLegacyLookups(fb::Transaction& older)
{
    LegacyLookups lookups;
    // QHash::insert replaces an existing key, and the map assignment below does the same, so for a
    // duplicate code the last row read wins.
    for (const QVariantList& row : fb::selectRows(older, QStringLiteral("select CODE, NAME from OBJ_NAMES")))
        lookups.buildingNames.insert(row.at(0).toInt(), row.at(1).toString());
    for (const QVariantList& row :
         fb::selectRows(older, QStringLiteral("select OBJ_TYPE, OBJ_CODE, MEASUREMENT_UNIT from MAIN")))
        lookups.analogUnits[{row.at(0).toInt(), row.at(1).toInt()}] = row.at(2).toInt();
    return lookups;
}

// Every statement is opened during construction: objects_ below, and the letter cursors in their
// own constructors. A table that cannot be opened therefore fails here rather than at the first
// next().
LegacyObjectStream::LegacyObjectStream(fb::Transaction& main, fb::Transaction& archive)
    : objects_(main, kObjectsSql), main_(std::make_unique<LetterTablesCursor>(main)),
      archive_(std::make_unique<LetterTablesCursor>(archive))
{
    objects_.open();
}

LegacyObjectStream::~LegacyObjectStream() = default;

// Returns false once OBJ has no more rows; otherwise it fills `bundle` and overwrites `sourceLog`
// for this object.
bool LegacyObjectStream::next(OldObjectBundle& bundle, std::optional<QString>& sourceLog)
{
    if (!objects_.fetch())
        return false;
    bundle.object = readObject(objects_);
    const int code = bundle.object.OBJ_CODE;
    // Both sides are read for every object, because chooseLetterSource needs to know whether each
    // side has letters. Only the chosen vector is moved into the bundle; the other is discarded.
    std::vector<OldLetterBundle> mainLetters = main_->lettersOf(code);
    std::vector<OldLetterBundle> archiveLetters = archive_->lettersOf(code);
    const SourceChoice choice =
        chooseLetterSource(code, bundle.object.USAGE_FLAG, !mainLetters.empty(), !archiveLetters.empty());
    bundle.source = choice.source;
    // Any source other than Archive takes the main database's letters.
    bundle.letters = choice.source == LetterSource::Archive ? std::move(archiveLetters) : std::move(mainLetters);
    sourceLog = choice.logLine;
    return true;
}

} // namespace migrator
