/*
 * Runs the object list on OBJ_VIEW: it builds the filtered statement, reopens the dataset in
 * ID_OBJ order and places the cursor on LastActiveViewObject. CloseViewObj, the unlock, create and
 * delete paths set that id before reopening, so the user lands back on the same object. The
 * multi-user lock lives in OBJ.USAGE_FLAG: ObjectIsFree reads it fresh from OBJ, writeLock sets it
 * and commits, and unlockCurrent clears a flag of 1 after asking. Every write goes through the
 * shared connection's transaction, which is the same one the read-only list reads through.
 */
#include "app/objectbase/ObjectList.h"

#include "app/shell/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

namespace app {

// Each condition is appended only when its flag is set, and the executor condition joins with AND
// once the date condition has added a WHERE. For example, both flags set give "... WHERE
// (CALCULATION_DATE BETWEEN ...) AND (EXECUTER_CODE = :EXECUTER)" with three parameters.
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

// An invalid or null flag, and any value other than 0 or 1 (2, for example), reads as "Помилка".
QString usageFlagText(const QVariant& flag)
{
    if (flag.isValid() && !flag.isNull()) {
        if (flag.toInt() == 0) return QStringLiteral("Закритий");
        if (flag.toInt() == 1) return QStringLiteral("Корегується");
    }
    return QStringLiteral("Помилка");
}

ObjectList::ObjectList(db::Tdata_znt_form& znt, QObject* parent)
    : QObject(parent), Obj_View_Base_DSet(QStringLiteral("Obj_View_Base_DSet")), znt_(znt)
{
    // The list reads through the connection's own transaction, so rows that writeLock,
    // createObject and deleteCurrent commit are seen on the next open.
    Obj_View_Base_DSet.setTransaction(&znt_.transaction());
    Obj_View_Base_DSet.setReadOnly(true);
    setUpFields();
}

void ObjectList::setUpFields()
{
    dataset::Dataset& ds = Obj_View_Base_DSet;
    // ID_OBJ is the key that positionOn locates by.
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
    // The labels are UTF-8 literals, hence fromUtf8, while the field names are plain ASCII.
    for (const Label& l : labels)
        ds.declareField(QString::fromLatin1(l.field)).setLabel(QString::fromUtf8(l.label));
    ds.field(QStringLiteral("ID_OBJ")).setDisplayFormat(QStringLiteral("0"));
    ds.field(QStringLiteral("REBUILD_PRICE_ALL")).setDisplayFormat(QStringLiteral("0.00"));
    ds.field(QStringLiteral("INVENT_PRICE_ALL")).setDisplayFormat(QStringLiteral("0.00"));
    // The index reads as in the object's editor: two decimals.
    ds.declareField(QStringLiteral("MOUNT_KOEFF"))
        .setLabel(QStringLiteral("Індекс зміни будівельно монтажних робіт"))
        .setDisplayFormat(QStringLiteral("0.00"));
    // The status cell is worked out per row from the raw USAGE_FLAG value instead of showing the
    // number.
    ds.field(QStringLiteral("USAGE_FLAG")).setDisplayFunction([](const dataset::Field& f, const dataset::RowView& row) {
        return usageFlagText(row.value(f.name()));
    });
}

ListFilter ObjectList::currentFilter() const
{
    // Without a filter source the list is unfiltered. The executor code always comes from the
    // signed-in executor and overrides whatever the source returned.
    ListFilter f = filterSource_ ? filterSource_() : ListFilter{};
    f.executorCode = znt_.CurrentExecutorCode;
    return f;
}

QString newObjectNumber(double id)
{
    // For example, id 123 gives "новий з кодом 123". The 'f' format with 0 decimals keeps large
    // identifiers out of exponent notation.
    return QStringLiteral("новий") + QStringLiteral(" з кодом ") + QString::number(id, 'f', 0);
}

void ObjectList::openList()
{
    openList(currentFilter());
}

void ObjectList::openList(const ListFilter& filter)
{
    dataset::Dataset& ds = Obj_View_Base_DSet;
    // The dataset is closed before its statement is replaced. The old parameters and any filter,
    // such as the one the address search sets, are cleared so that none of them carries over.
    ds.close();
    const ListQuery q = buildObjectListQuery(filter);
    ds.setCommand(q.sql);
    ds.clearParams();
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.clearFilter();
    ds.open();
    // The ID_OBJ order is applied to the cached rows after opening, because the statement itself
    // has no ORDER BY.
    ds.setOrder(dataset::orderBy(QStringLiteral("ID_OBJ")));
    positionOn(LastActiveViewObject);
}

// Returns false both when the list is closed and when the id is not listed. In the second case the
// cursor moves to the first row, so a stale remembered id leaves the list at its top.
bool ObjectList::positionOn(double id)
{
    if (!Obj_View_Base_DSet.isOpen())
        return false;
    if (Obj_View_Base_DSet.locate(QStringLiteral("ID_OBJ"), id))
        return true;
    Obj_View_Base_DSet.first();
    return false;
}

bool ObjectList::ReOpenViewObj()
{
    // A failure is reported here and turned into false, whereas openList lets exceptions reach its
    // caller.
    try {
        openList();
        return true;
    } catch (const std::exception&) {
        widgets::messages().stop(db::kZntCaption, QStringLiteral("Помилка відкриття БД"));
        return false;
    }
}

void ObjectList::CloseViewObj()
{
    // The position is remembered only when there is a current row, so closing an empty list keeps
    // the earlier id.
    if (hasRows())
        LastActiveViewObject = currentId();
    Obj_View_Base_DSet.close();
}

double ObjectList::currentId() const
{
    return Obj_View_Base_DSet.value(QStringLiteral("ID_OBJ")).toDouble();
}

bool ObjectList::ObjectIsFree()
{
    if (!hasRows())
        return false;
    const double id = currentId();
    // The flag is read from OBJ rather than from the cached list, because another user may have
    // taken the lock since the list was opened.
    const QVariant flag = fb::selectValue(znt_.transaction(), QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = :TEST_ID"),
                                          {{QStringLiteral("TEST_ID"), id}});
    const int usage = flag.isValid() ? flag.toInt() : 1; // no row counts as locked
    // A lock left behind while nobody else works is ignored.
    if (usage == 0 || znt_.OtherAttachmentsCount() == 0)
        return true;
    LastActiveViewObject = id;
    openList(); // re-read: who holds the lock now
    // After the re-read the cursor is back on this object if it is still listed, so EXECUTER_CODE
    // names the current holder.
    const int holder = Obj_View_Base_DSet.value(QStringLiteral("EXECUTER_CODE")).toInt();
    // A lock held under the signed-in executor's own code can be taken over after confirmation. A
    // lock held by anyone else is refused with a message.
    if (holder == znt_.CurrentExecutorCode)
        return widgets::messages().confirm(db::kZntCaption, kUnlockCondition, kUnlockDescription, kUnlockQuestion)
            == widgets::Answer::Yes;
    widgets::messages().stop(db::kZntCaption, kLockedByOther);
    return false;
}

void ObjectList::writeLock(double id, int flag)
{
    // Flag 1 marks the object as being edited and 0 as free, which is how usageFlagText reads
    // them.
    fb::execute(znt_.transaction(), QStringLiteral("update OBJ set USAGE_FLAG = :N_FLAG where ID_OBJ = :I_OBJ"),
                {{QStringLiteral("N_FLAG"), flag}, {QStringLiteral("I_OBJ"), id}});
    znt_.commit();
}

void ObjectList::unlockCurrent()
{
    // Rows flagged 0, 2 or null are left alone without any question.
    if (!hasRows() || Obj_View_Base_DSet.value(QStringLiteral("USAGE_FLAG")).toInt() != 1
        || Obj_View_Base_DSet.field(QStringLiteral("USAGE_FLAG")).isNull())
        return;
    if (widgets::messages().confirm(db::kZntCaption, kUnlockCondition, kUnlockDescription, kUnlockQuestion)
        != widgets::Answer::Yes)
        return;
    const double id = currentId();
    writeLock(id, 0);
    LastActiveViewObject = id;
    // Reopening refreshes the status cell and puts the cursor back on the released row.
    openList();
}

bool ObjectList::createObject(const NewObject& object)
{
    // The new row gets a placeholder NUMBER, seismicity 1 and the caller's codes. USAGE_FLAG is
    // not given here, so its value comes from the database.
    fb::execute(znt_.transaction(),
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
    znt_.commit();

    LastActiveViewObject = object.id;
    openList(); // removes any filter the address search set
    // positionOn fails when a list filter hides the new row.
    if (positionOn(object.id))
        return true;
    // The date filter hides an object that has no calculation date yet.
    ListFilter filter = currentFilter();
    // The user is told, and the main window's panel is switched off through the callback, only
    // when the date filter was on. The one-executor condition stays in place.
    if (filter.byDate) {
        widgets::messages().information(db::kZntCaption, kDateFilterSwitchedOff);
        if (dateFilterOff_)
            dateFilterOff_();
    }
    filter.byDate = false;
    // The list is reopened once more without the date condition, and the result tells whether the
    // new row is visible now.
    openList(filter);
    return positionOn(object.id);
}

bool ObjectList::deleteCurrent()
{
    if (!hasRows())
        return false;
    const double id = currentId();
    // The row number is kept so the cursor can go back to the same place once the row is gone.
    const int row = Obj_View_Base_DSet.recNo();
    // ObjectIsFree may reopen the list or ask the user. On a refusal the list is reopened again on
    // the same object.
    if (!ObjectIsFree()) {
        LastActiveViewObject = id;
        openList(); // the row stays, as the database has it now
        return false;
    }
    if (widgets::messages().confirm(db::kZntCaption, kDeleteObjectQuestion) != widgets::Answer::Yes)
        return false;
    try {
        // The database takes the object's letters, elements, analogs, notes
        // and owner links with it.
        fb::execute(znt_.transaction(), QStringLiteral("DELETE FROM OBJ WHERE (OBJ.ID_OBJ = :I_OBJ)"),
                    {{QStringLiteral("I_OBJ"), id}});
        znt_.commit();
    } catch (const std::exception& e) {
        // A failure of the rollback itself is swallowed, so the error shown is the original one.
        try { znt_.transaction().rollback(); } catch (const std::exception&) {}
        widgets::messages().stop(db::kZntCaption, translateApplicationError(dataset::errorText(e)));
        return false;
    }
    // Pending cached changes are dropped before the list is reopened.
    Obj_View_Base_DSet.cancelUpdates();
    openList();
    // With the old row number the cursor lands on the row that followed the deleted one. For
    // example, deleting the first of two rows leaves the cursor on the other.
    if (Obj_View_Base_DSet.recordCount() > 0)
        Obj_View_Base_DSet.moveTo(row);
    return true;
}

} // namespace app
