/*
 * Keeps the read-only list of objects over OBJ_VIEW and the actions on its current row. openList
 * rebuilds the query from the date and executor filter and puts the cursor back on
 * LastActiveViewObject, which most actions set before they reopen the list. ObjectIsFree reads the
 * database object lock through the znt connection, asks or refuses through the message service,
 * and may record in yielding_ a lock of the same executor that the user agreed to take over.
 * deleteCurrent relies on that: it calls ObjectIsFree first and then passes the recorded session
 * on to deleteIfFree.
 */
#include "valuation/objectbase/ObjectList.h"

#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

namespace objectbase {

// Each clause is appended to the text built so far, so with both filters on the result is "select
// * from OBJ_VIEW WHERE (CALCULATION_DATE BETWEEN :DATE_FROM AND :DATE_TO) AND (EXECUTER_CODE =
// :EXECUTER)" with three parameters, and with the executor alone it starts its own WHERE.
ListQuery buildObjectListQuery(const ListFilter& filter)
{
    ListQuery q;
    q.sql = QStringLiteral("select * from OBJ_VIEW");
    if (filter.byDate) {
        q.sql += QStringLiteral(" WHERE (CALCULATION_DATE BETWEEN :DATE_FROM AND :DATE_TO)");
        q.params.insert(QStringLiteral("DATE_FROM"), filter.from);
        q.params.insert(QStringLiteral("DATE_TO"), filter.to);
    }
    if (filter.oneExecutor) {
        q.sql += q.sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND (EXECUTER_CODE = :EXECUTER)")
                                                          : QStringLiteral(" WHERE (EXECUTER_CODE = :EXECUTER)");
        q.params.insert(QStringLiteral("EXECUTER"), filter.executorCode);
    }
    return q;
}

// Only 0 (closed) and 1 (being corrected) have a status word; a null, invalid or any other value
// reads as an error.
QString usageFlagText(const QVariant& flag)
{
    if (flag.isValid() && !flag.isNull()) {
        if (flag.toInt() == 0) return QStringLiteral("Закритий");
        if (flag.toInt() == 1) return QStringLiteral("Корегується");
    }
    return QStringLiteral("Помилка");
}

namespace {

// "Виконавець: …; робоча станція: …; з 13.12.2026 09:15", each part when known.
QString holderDescription(const QString& executor, const QString& workstation, const QDateTime& since)
{
    QStringList parts;
    if (!executor.isEmpty())
        parts << QStringLiteral("Виконавець: ") + executor;
    if (!workstation.isEmpty())
        parts << QStringLiteral("робоча станція: ") + workstation;
    if (since.isValid())
        parts << QStringLiteral("з ") + since.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return parts.join(QStringLiteral("; "));
}

// A missing part is left out, and with no part known the text is empty, which the callers below
// test to drop the newline or the brackets.
QString holderDescription(const db::LockState& lock)
{
    return holderDescription(lock.executorName, lock.workstation, lock.since);
}

} // namespace

// Only a row whose USAGE_FLAG is 1 names its holder; every other row gives an empty text.
QString lockHolderText(const dataset::RowView& row)
{
    if (row.value(QStringLiteral("USAGE_FLAG")).toInt() != 1)
        return {};
    return holderDescription(row.value(QStringLiteral("EXECUTOR_NAME")).toString(),
                             row.value(QStringLiteral("LOCK_WORKSTATION")).toString(),
                             row.value(QStringLiteral("LOCK_TAKEN")).toDateTime());
}

QString lockedByOtherText(const db::LockState& lock)
{
    const QString holder = holderDescription(lock);
    return holder.isEmpty() ? kLockedByOther : kLockedByOther + QLatin1Char('\n') + holder;
}

QString holderGoneText(const db::LockState& lock)
{
    const QString holder = holderDescription(lock);
    return QStringLiteral("Програма, яка коригувала запис, завершила роботу")
        + (holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')'))
        + QStringLiteral(". Запис вільний.");
}

// The list is bound to the connection's transaction and labelled once here, but no rows are read
// until openList.
ObjectList::ObjectList(db::Tdata_znt_form& znt, QObject* parent)
    : QObject(parent), Obj_View_Base_DSet(QStringLiteral("Obj_View_Base_DSet")), znt_(znt)
{
    Obj_View_Base_DSet.setTransaction(&znt_.transaction());
    Obj_View_Base_DSet.setReadOnly(true);
    setUpFields();
}

// The labels are declared from the table; USAGE_FLAG shows its status word through usageFlagText
// instead of the stored 0 or 1.
void ObjectList::setUpFields()
{
    dataset::Dataset& ds = Obj_View_Base_DSet;
    ds.setKeyFields(QStringLiteral("ID_OBJ"));
    struct Label { const char* field; const char* label; };
    const Label labels[] = {
        {"ID_OBJ", "Ідентифікатор"}, {"OBJ_CODE", "Реєстр.№"}, {"INVENT_CODE", "Інвентарний номер"},
        {"REESTR_CODE", "Реєстровий №"}, {"JUST_CODE", "№ РПВН"}, {"REGION_NAME", "Область"},
        {"DISTRICT_NAME", "Район"}, {"CITY_NAME", "Місто (селищє, село)"}, {"STREET_NAME", "Вулиця"},
        {"NUMBER", "Номер"}, {"CALCULATION_DATE", "Дата обчислення"}, {"INVENT_DATE", "Дата інвентаризації"},
        {"EXECUTOR_NAME", "Виконавець"}, {"SUPERVISERS_NAME", "Перевіряюча особа"},
        {"SEISMICITY_OBJ", "Сейсмічність регіону"}, {"REBUILD_PRICE_ALL", "Вартість заміщення(грн.)"},
        {"INVENT_PRICE_ALL", "Інвентар. вартість(грн.)"}, {"USAGE_FLAG", "Статус"},
    };
    for (const Label& l : labels)
        ds.declareField(QString::fromLatin1(l.field)).setLabel(QString::fromUtf8(l.label));
    // Identifiers are stored as doubles, so the "0" format keeps a fraction out of the grid.
    ds.field(QStringLiteral("ID_OBJ")).setDisplayFormat(QStringLiteral("0"));
    ds.field(QStringLiteral("REBUILD_PRICE_ALL")).setDisplayFormat(QStringLiteral("0.00"));
    ds.field(QStringLiteral("INVENT_PRICE_ALL")).setDisplayFormat(QStringLiteral("0.00"));
    // The index reads as in the object's editor: two decimals.
    ds.declareField(QStringLiteral("MOUNT_KOEFF"))
        .setLabel(QStringLiteral("Індекс зміни будівельно монтажних робіт"))
        .setDisplayFormat(QStringLiteral("0.00"));
    ds.field(QStringLiteral("USAGE_FLAG")).setDisplayFunction([](const dataset::Field& f, const dataset::RowView& row) {
        return usageFlagText(row.value(f.name()));
    });
}

// The executor code always comes from the connection, whatever the filter source returned; with no
// source set, the default filter is used.
ListFilter ObjectList::currentFilter() const
{
    ListFilter f = filterSource_ ? filterSource_() : ListFilter{};
    f.executorCode = znt_.CurrentExecutorCode;
    return f;
}

// For id 123 this gives "новий з кодом 123", the NUMBER a freshly inserted object carries until
// its address is filled in.
QString newObjectNumber(double id)
{
    return QStringLiteral("новий") + QStringLiteral(" з кодом ") + QString::number(id, 'f', 0);
}

void ObjectList::openList()
{
    openList(currentFilter());
}

// Parameters are cleared before the new ones are set, so a date parameter does not outlive a
// switch to a filter without dates; after opening, the cursor goes to LastActiveViewObject, or to
// the first row if that object is not listed.
void ObjectList::openList(const ListFilter& filter)
{
    dataset::Dataset& ds = Obj_View_Base_DSet;
    ds.close();
    const ListQuery q = buildObjectListQuery(filter);
    ds.setCommand(q.sql);
    ds.clearParams();
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.clearFilter();
    ds.open();
    ds.setOrder(dataset::orderBy(QStringLiteral("ID_OBJ")));
    positionOn(LastActiveViewObject);
}

// Returns false without moving when the list is closed, and false after moving to the first row
// when the id is not listed.
bool ObjectList::positionOn(double id)
{
    if (!Obj_View_Base_DSet.isOpen())
        return false;
    if (Obj_View_Base_DSet.locate(QStringLiteral("ID_OBJ"), id))
        return true;
    Obj_View_Base_DSet.first();
    return false;
}

// A failure to open is reported by the connection as a read failure and turned into false instead
// of an exception.
bool ObjectList::ReOpenViewObj()
{
    try {
        openList();
        return true;
    } catch (const std::exception& e) {
        znt_.reportReadFailure(e, QStringLiteral("Помилка відкриття БД"));
        return false;
    }
}

// The current id is kept so that the next openList lands on the same object.
void ObjectList::CloseViewObj()
{
    if (hasRows())
        LastActiveViewObject = currentId();
    Obj_View_Base_DSet.close();
}

double ObjectList::currentId() const
{
    return Obj_View_Base_DSet.value(QStringLiteral("ID_OBJ")).toDouble();
}

// yielding_ is reset on every call, so a takeover agreed earlier does not carry over to another
// check. The notice about a departed holder is only informational; the checks below still decide.
// A lock not held by another session, or no lock while nobody else is attached, lets the object
// open at once; in every other case the list is re-read first.
bool ObjectList::ObjectIsFree()
{
    if (!hasRows())
        return false;
    const double id = currentId();
    yielding_ = {};
    const db::LockState lock = znt_.objectLock().read(id);
    // Free, this program's own, or left by a program that is gone: a lock
    // counts only while its holder is at work.
    if (lock.holderJustGone)
        widgets::messages().information(db::kZntCaption, holderGoneText(lock));
    if (lock.exists && !lock.heldByOther(znt_.sessions().id()))
        return true;
    if (!lock.exists && znt_.OtherAttachmentsCount() == 0)
        return true;
    LastActiveViewObject = id;
    openList(); // re-read: who holds the lock now
    // Only a lock of the current executor can be taken over, and only after a Yes; the lock's
    // session is then recorded for deleteCurrent.
    if (lock.exists && lock.executor == znt_.CurrentExecutorCode) {
        // The executor's own lock from another workstation.
        if (widgets::messages().confirm(db::kZntCaption, kUnlockCondition, kUnlockDescription, kUnlockQuestion)
            != widgets::Answer::Yes)
            return false;
        yielding_ = {id, lock.session};
        return true;
    }
    widgets::messages().stop(db::kZntCaption, lockedByOtherText(lock));
    return false;
}

// Acts only on a row marked as being corrected (flag 1, not null) and only after a Yes; if the
// forced release fails, the error is shown and the list is still re-read on the same object.
void ObjectList::unlockCurrent()
{
    if (!hasRows() || Obj_View_Base_DSet.value(QStringLiteral("USAGE_FLAG")).toInt() != 1
        || Obj_View_Base_DSet.field(QStringLiteral("USAGE_FLAG")).isNull())
        return;
    if (widgets::messages().confirm(db::kZntCaption, kUnlockCondition, kUnlockDescription, kUnlockQuestion)
        != widgets::Answer::Yes)
        return;
    const double id = currentId();
    try {
        znt_.objectLock().forceRelease(id);
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(e));
    }
    LastActiveViewObject = id;
    openList();
}

// The insert is committed on its own before the list is reopened, so the new row is already
// visible to the query. If the object cannot be found, the date filter is turned off: the user is
// told and the dateFilterOff_ hook is called only when that filter was on, and the list is then
// reopened without dates; the result says whether the cursor finally stands on the new object.
bool ObjectList::createObject(const NewObject& object)
{
    dataset::UnitOfWork work(znt_.transaction());
    work.execute(
        QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, STREET_CODE, NUMBER, "
                       "MOUNT_KOEFF, SEISMICITY_OBJ, EXECUTER_CODE) values (:ID_OBJ, :REGION_CODE, :DISTRICT_CODE, "
                       ":CITY_CODE, :STREET_CODE, :NUMBER, :MOUNT_KOEFF, :SEISMICITY_OBJ, :EXECUTER_CODE)"),
        {{QStringLiteral("ID_OBJ"), object.id},
         {QStringLiteral("REGION_CODE"), object.regionCode},
         {QStringLiteral("DISTRICT_CODE"), object.districtCode},
         {QStringLiteral("CITY_CODE"), object.cityCode},
         {QStringLiteral("STREET_CODE"), object.streetCode},
         {QStringLiteral("NUMBER"), newObjectNumber(object.id)},
         {QStringLiteral("MOUNT_KOEFF"), object.mountKoeff},
         {QStringLiteral("SEISMICITY_OBJ"), 1},
         {QStringLiteral("EXECUTER_CODE"), object.executorCode}});
    work.commit();

    LastActiveViewObject = object.id;
    openList(); // removes any filter the address search set
    if (positionOn(object.id))
        return true;
    // The date filter hides an object that has no calculation date yet.
    ListFilter filter = currentFilter();
    if (filter.byDate) {
        widgets::messages().information(db::kZntCaption, kDateFilterSwitchedOff);
        if (dateFilterOff_)
            dateFilterOff_();
    }
    filter.byDate = false;
    openList(filter);
    return positionOn(object.id);
}

// The row number is kept before anything else, because the list is reopened after a deletion and
// the cursor goes back to the same position, now on the next object.
bool ObjectList::deleteCurrent()
{
    if (!hasRows())
        return false;
    const double id = currentId();
    const int row = Obj_View_Base_DSet.recNo();
    if (!ObjectIsFree()) {
        LastActiveViewObject = id;
        openList(); // the row stays, as the database has it now
        return false;
    }
    if (widgets::messages().confirm(db::kZntCaption, kDeleteObjectQuestion) != widgets::Answer::Yes)
        return false;
    try {
        // The database takes the object's letters, elements, analogs, notes
        // and owner links with it; a workstation that took the object since
        // the question keeps it.
        if (!znt_.objectLock().deleteIfFree(id, yieldingSessionFor(id))) {
            widgets::messages().stop(db::kZntCaption, lockedByOtherText(znt_.objectLock().read(id)));
            LastActiveViewObject = id;
            openList();
            return false;
        }
    } catch (const std::exception& e) {
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(e));
        return false;
    }
    // Buffered changes are dropped before the reopen; the list is read-only, and its deleted row
    // must not be kept.
    Obj_View_Base_DSet.cancelUpdates();
    openList();
    if (Obj_View_Base_DSet.recordCount() > 0)
        Obj_View_Base_DSet.moveTo(row);
    return true;
}

} // namespace objectbase
