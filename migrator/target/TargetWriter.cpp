/*
 * Writes migrated objects into the target database: for each object the OBJ row, then per letter
 * its OBJECTS and OBJECTS_TECH_NOT rows, element notes and elements, additionals, analogs and
 * notes, and finally the OWNER and OBJ_OWNER rows. Every insert uses a statement in Statements,
 * prepared once on the single transaction the writer starts in its constructor. writeObject wraps
 * each object in a savepoint so a failed object is undone alone, and commits after every
 * objectsPerCommit objects; a last partial batch stays uncommitted until commit is called.
 * readTargetLookups is separate and reads the target's element codes and devaluation table.
 */
#include "migrator/target/TargetWriter.h"

#include "migrator/mapping/MigrationTexts.h"

#include <QDate>

#include <algorithm>

namespace migrator {
namespace {

// The value lists in writeObjectRows and writeLetter bind by position, so each list must follow
// its statement's column order; adding a column means changing both.
const QString kObjSql = QStringLiteral(
    "insert into OBJ (ID_OBJ, OBJ_CODE, INVENT_CODE, REESTR_CODE, JUST_CODE, REGION_CODE, DISTRICT_CODE, CITY_CODE, "
    "STREET_CODE, NUMBER, CALCULATION_DATE, INVENT_DATE, EXECUTER_CODE, SUPERVISOR_CODE, SEISMICITY_OBJ, "
    "MOUNT_KOEFF, REBUILD_PRICE_MAIN, INVENT_PRICE_MAIN, REBUILD_PRICE_ALL, INVENT_PRICE_ALL, USAGE_FLAG) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString kLetterSql = QStringLiteral(
    "insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, NAME_CODE, PURPOSE_CODE, B_TYPE, FLOORS_FACT, DATE_OF_BUILDING, "
    "VOLUME, PERIMETER, AREA_BASEMENT, AREA_GROUND_FLOOR, AREA_FLOOR_1, AREA_FLOOR_2, AREA_FLOOR_3, AREA_FLOOR_4, "
    "AREA_GARRET, AREA_OTHER, AREA_ALL, ADJUST_AREA_BASEMENT, BASEMENT_HEIGHT, BUILD_TYPE, DECORATIONS, "
    "MATERIAL_OBJ, DEVAL_CODE, PRICE, CALC_KOEFF, SUM_KOEFF, CALC_PRICE, REBUILD_PRICE, WEAR_PERCENTAGE, "
    "INVENT_PRICE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, ANALOG_VOLUME, ANALOG_DELTA, ANALOG_FOR_7, "
    "KOEFF_FOR_7, MEASUREMENT_UNIT, PS, N, H, H_F, K, A, WILLINGNESS_PERCENTAGE_RES) values ("
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString kTechNoteSql = QStringLiteral(
    "insert into OBJECTS_TECH_NOT (ID_OBJ, OBJ_SUB_CODE, NAME_OBJECT, TECH_NOTES, SINGLE_NOTES) "
    "values (?, ?, ?, ?, ?)");

const QString kElementSql = QStringLiteral(
    "insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, WEAR_PERCENTAGE, FACING_CODE, PRICE_OLD, "
    "PRICE_NEW, KOEFF, USER_KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW, PERCENTAGE_ADD, WEAR_PERCENTAGE_RES, "
    "UNITARY_PRICE_OLD, UNITARY_PRICE, PERC, ANALOG_FLAG, WILLINGNESS_PERCENTAGE) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString kElemNoteSql = QStringLiteral(
    "insert into OBJECT_ELEM_NOT (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, TECH_NOTES) values (?, ?, ?, ?)");

const QString kAdditionalSql = QStringLiteral(
    "insert into OBJECT_ADDITIONALS (ID_OBJ, OBJ_SUB_CODE, CODE_ADDITION, VOLUME, PERIMETER, AREA, FLOORS_NUMBER, "
    "HEIGHT, PERIMETER_TO_AREA) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString kAnalogSql = QStringLiteral(
    "insert into ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, VOLUME, DELTA) "
    "values (?, ?, ?, ?, ?, ?, ?)");

const QString kNoteSql = QStringLiteral(
    "insert into OBJECT_NOTES (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, PERCENTAGE) values (?, ?, ?, ?)");

const QString kOwnerSql = QStringLiteral(
    "insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (?, ?, ?)");

const QString kObjOwnerSql = QStringLiteral(
    "insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (?, ?, ?, ?)");

// One savepoint name for every object: setting it again replaces the last.
const QString kObjectSavepointSql = QStringLiteral("savepoint OBJECT_ROWS");
// Rolling back to the savepoint discards this object's rows but leaves earlier objects of the
// batch in the transaction.
const QString kUndoObjectSql = QStringLiteral("rollback to savepoint OBJECT_ROWS");
// Firebird's ONLY releases just this savepoint, not any set after it.
const QString kKeepObjectSql = QStringLiteral("release savepoint OBJECT_ROWS only");

// An empty optional becomes a null QVariant, so an absent figure is bound as null rather than as
// zero.
QVariant number(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant number(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant date(const std::optional<QDate>& v) { return v ? QVariant(*v) : QVariant(); }

// Sets the parameters in order and executes.
void run(fb::Statement& st, std::initializer_list<QVariant> values)
{
    // Parameter indexes start at 0 and follow the list order.
    int i = 0;
    for (const QVariant& v : values)
        st.set(i++, v);
    // Callers wrap run in try blocks for fb::Error to turn a refused row into a logged failure.
    st.execute();
}

bool isArchive(const NewObjectRows& rows) { return rows.source == LetterSource::Archive; }

QString keyText(const OldElementKey& k)
{
    return texts::elementKeyText(k.CONSTR_TYPE, k.CONSTR_CODE1, k.CONSTR_CODE2, k.CONSTR_CODE3);
}

} // namespace

// The savepoint commands are prepared here as well, so each object reuses them instead of
// preparing them again.
struct TargetWriter::Statements {
    explicit Statements(fb::Transaction& tr)
        : obj(tr, kObjSql), letter(tr, kLetterSql), techNote(tr, kTechNoteSql), element(tr, kElementSql),
          elemNote(tr, kElemNoteSql), additional(tr, kAdditionalSql), analog(tr, kAnalogSql), note(tr, kNoteSql),
          owner(tr, kOwnerSql), objOwner(tr, kObjOwnerSql), objectSavepoint(tr, kObjectSavepointSql),
          undoObject(tr, kUndoObjectSql), keepObject(tr, kKeepObjectSql)
    {
    }
    fb::Statement obj, letter, techNote, element, elemNote, additional, analog, note, owner, objOwner;
    fb::Statement objectSavepoint, undoObject, keepObject;
};

TargetLookups readTargetLookups(fb::Transaction& target)
{
    TargetLookups lookups;
    for (const QVariantList& row : fb::selectRows(target, QStringLiteral("select CONSTR_CODE from ELEMENTS_DICTIONARY")))
        lookups.dictionaryCodes.insert(static_cast<std::int64_t>(row.at(0).toDouble()));
    for (const QVariantList& row :
         fb::selectRows(target, QStringLiteral("select CODE, MIN_YEAR, MAX_YEAR, KOEFF from DEVALUATION order by CODE"))) {
        valuation::DevaluationRow d;
        d.CODE = row.at(0).toInt();
        // A null year bound or coefficient leaves that field as DevaluationRow sets it by default.
        if (!row.at(1).isNull()) d.MIN_YEAR = row.at(1).toInt();
        if (!row.at(2).isNull()) d.MAX_YEAR = row.at(2).toInt();
        if (!row.at(3).isNull()) d.KOEFF = row.at(3).toDouble();
        lookups.devaluation.push_back(d);
    }
    return lookups;
}

// objectsPerCommit below 1 is raised to 1, so 0 or a negative count commits after each object; the
// transaction starts before Statements because the statements are bound to it.
TargetWriter::TargetWriter(fb::Attachment& target, int objectsPerCommit)
    : tr_(target), objectsPerCommit_(std::max(objectsPerCommit, 1))
{
    tr_.start();
    st_ = std::make_unique<Statements>(tr_);
}

TargetWriter::~TargetWriter()
{
    st_.reset(); // statements go before their transaction
}

bool TargetWriter::writeObject(const NewObjectRows& rows, const NewOwner& owner, const WriteCallbacks& callbacks)
{
    // A savepoint needs a running transaction, and commit() may have ended the last one.
    tr_.ensureActive();
    st_->objectSavepoint.execute();
    // On failure the rollback removes every row this object already inserted, the OBJ row
    // included, and the object does not count toward the batch.
    if (!writeObjectRows(rows, owner, callbacks)) {
        st_->undoObject.execute();
        return false;
    }
    // The object's changes join the transaction's: the savepoint's own undo
    // log goes at once instead of growing with the batch.
    st_->keepObject.execute();
    // E.g. with objectsPerCommit 50, the 50th kept object commits the batch and commit resets the
    // count to 0.
    if (++objectsInBatch_ >= objectsPerCommit_)
        commit();
    return true;
}

void TargetWriter::commit()
{
    // With no active transaction nothing is committed, but the count is still reset.
    if (tr_.isActive())
        tr_.commit();
    objectsInBatch_ = 0;
}

bool TargetWriter::writeObjectRows(const NewObjectRows& rows, const NewOwner& owner, const WriteCallbacks& callbacks)
{
    const NewObject& o = rows.object;
    // Absent figures and dates go through number and date so they become nulls; the other fields
    // are bound as they are.
    run(st_->obj, {o.ID_OBJ, o.OBJ_CODE, o.INVENT_CODE, o.REESTR_CODE, o.JUST_CODE, o.REGION_CODE, o.DISTRICT_CODE,
                   o.CITY_CODE, o.STREET_CODE, o.NUMBER, date(o.CALCULATION_DATE), date(o.INVENT_DATE),
                   o.EXECUTER_CODE, o.SUPERVISOR_CODE, number(o.figures.SEISMICITY_OBJ),
                   number(o.figures.MOUNT_KOEFF), number(o.figures.REBUILD_PRICE_MAIN),
                   number(o.figures.INVENT_PRICE_MAIN), number(o.figures.REBUILD_PRICE_ALL),
                   number(o.figures.INVENT_PRICE_ALL), o.USAGE_FLAG});
    // The first failing letter ends the object; writeLetter has already logged its message.
    for (const NewLetter& letter : rows.letters) {
        if (!writeLetter(rows, letter, callbacks))
            return false;
    }
    try {
        // An OWNER row is inserted for every object before OBJ_OWNER links the object to it.
        run(st_->owner, {owner.OWNER_TYPE, owner.OWNER_CODE, owner.OWNER_NAME});
        run(st_->objOwner, {o.ID_OBJ, owner.OWNER_TYPE, owner.OWNER_CODE, owner.OWNER_PERSENT});
    } catch (const fb::Error&) {
        // The owner fails the object without a line of its own.
        return false;
    }
    return true;
}

bool TargetWriter::writeLetter(const NewObjectRows& rows, const NewLetter& l, const WriteCallbacks& callbacks)
{
    const double id = rows.object.ID_OBJ;
    const int objCode = rows.object.OBJ_CODE;
    const QString& sub = l.OBJ_SUB_CODE;
    // archive picks the message wording for objects whose letters came from the archive source.
    const bool archive = isArchive(rows);
    const valuation::LetterRecord& f = l.figures;
    try {
        // The letter row and its technical note share one error message; a failure in either ends
        // the letter before any child row is written.
        run(st_->letter,
            {id, sub, l.NAME_CODE, number(f.PURPOSE_CODE), number(f.B_TYPE), number(f.FLOORS_FACT),
             number(f.DATE_OF_BUILDING), number(f.VOLUME), number(f.PERIMETER), number(f.AREA_BASEMENT),
             number(f.AREA_GROUND_FLOOR), number(f.AREA_FLOOR_1), number(f.AREA_FLOOR_2), number(f.AREA_FLOOR_3),
             number(f.AREA_FLOOR_4), number(f.AREA_GARRET), number(f.AREA_OTHER), number(f.AREA_ALL),
             l.ADJUST_AREA_BASEMENT, number(f.BASEMENT_HEIGHT), number(f.BUILD_TYPE), number(f.DECORATIONS),
             number(f.MATERIAL_OBJ), number(f.DEVAL_CODE), number(f.PRICE), number(f.CALC_KOEFF),
             number(f.SUM_KOEFF), number(f.CALC_PRICE), number(f.REBUILD_PRICE), number(f.WEAR_PERCENTAGE),
             number(f.INVENT_PRICE), number(f.ANALOG_TYPE), number(f.ANALOG_CODE), number(f.ANALOG_SUB_CODE),
             l.ANALOG_VOLUME, l.ANALOG_DELTA, number(f.ANALOG_FOR_7), l.KOEFF_FOR_7, l.MEASUREMENT_UNIT,
             number(f.PS), number(f.N), number(f.H), number(f.H_F), number(f.K), number(f.A),
             l.WILLINGNESS_PERCENTAGE_RES});
        run(st_->techNote, {id, sub, l.NAME_OBJECT, l.TECH_NOTES, l.SINGLE_NOTES});
    } catch (const fb::Error&) {
        callbacks.log(texts::letterError(sub, archive));
        return false;
    }
    // For each element the note row goes in before the element row, both under CONSTR_CODE
    // converted to double; a failure in either logs the element's old key and ends the object.
    for (const NewElement& e : l.elements) {
        try {
            const double code = static_cast<double>(e.CONSTR_CODE);
            run(st_->elemNote, {id, sub, code, e.TECH_NOTES});
            run(st_->element, {id, sub, code, e.WEAR_PERCENTAGE, e.FACING_CODE, e.PRICE_OLD, e.PRICE_NEW, e.KOEFF,
                               e.USER_KOEFF, e.PERCENTAGE_OLD, e.PERCENTAGE_NEW, e.PERCENTAGE_ADD,
                               e.WEAR_PERCENTAGE_RES, e.UNITARY_PRICE_OLD, e.UNITARY_PRICE, e.PERC, e.ANALOG_FLAG,
                               e.WILLINGNESS_PERCENTAGE});
        } catch (const fb::Error&) {
            callbacks.log(texts::elementError(objCode, sub, keyText(e.source), archive));
            return false;
        }
    }
    // Additionals alone may be skipped: after the message the callback is asked, true stops the
    // object and false goes on with the next additional.
    for (const OldAdditional& a : l.additionals) {
        try {
            run(st_->additional, {id, sub, a.CODE_ADDITION, a.VOLUME, a.PERIMETER, a.AREA, a.FLOORS_NUMBER, a.HEIGHT,
                                  a.PERIMETER_TO_AREA});
        } catch (const fb::Error&) {
            // A refused statement leaves nothing behind: skipping is cancelling the row.
            callbacks.log(texts::additionalError(a.CODE_ADDITION, archive));
            if (callbacks.stopAfterAdditionalError(texts::additionalQuestionCondition(archive)))
                return false;
        }
    }
    // An analog failure ends the object; its message names the object code and letter only, with
    // no archive wording.
    for (const OldAnalog& a : l.analogs) {
        try {
            run(st_->analog, {id, sub, a.ANALOG_TYPE, a.ANALOG_CODE, a.ANALOG_SUB_CODE, a.VOLUME, a.DELTA});
        } catch (const fb::Error&) {
            callbacks.log(texts::analogError(objCode, sub));
            return false;
        }
    }
    // A note failure ends the object and logs the note's old element key, as for elements.
    for (const NewNote& n : l.notes) {
        try {
            run(st_->note, {id, sub, static_cast<double>(n.CONSTR_CODE), n.PERCENTAGE});
        } catch (const fb::Error&) {
            callbacks.log(texts::noteError(objCode, sub, keyText(n.source), archive));
            return false;
        }
    }
    // Reaching here means every child row of the letter went in, skipped additionals aside.
    return true;
}

} // namespace migrator
