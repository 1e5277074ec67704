#pragma once
// The object list of the first tab: a cached copy of OBJ_VIEW filtered by the
// main window's filter panel, kept in identifier order, positioned on the
// remembered object; and the multi-user lock decision of an object.

#include "platform/dataset/Dataset.h"

#include <QDate>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace db { class Tdata_znt_form; struct LockState; }

namespace objectbase {

// The filter panel of the main window.
struct ListFilter {
    bool byDate = false;
    QDate from, to;
    bool oneExecutor = false;
    int executorCode = 0;
};

// The list's statement: dates and the executor go as parameters.
struct ListQuery {
    QString sql;
    QVariantMap params;
};
ListQuery buildObjectListQuery(const ListFilter& filter);

// USAGE_FLAG as text: 0 "Закритий", 1 "Корегується", else "Помилка".
QString usageFlagText(const QVariant& flag);
// Who holds a row's lock and since when, for the status column's tooltip
// ("Виконавець: …; робоча станція: …; з 13.12.2026 09:15"); empty when free.
QString lockHolderText(const dataset::RowView& row);
// The refusal of an object another workstation holds: "Запис коригується
// іншим користувачем", and on the next line who holds it as the tooltip says.
QString lockedByOtherText(const db::LockState& lock);
// The holder of the lock has just been found gone: who it was, and that
// the object is free now.
QString holderGoneText(const db::LockState& lock);

// A new object as the first tab creates it.
struct NewObject {
    double id = 0;
    int regionCode = 0, districtCode = 0, cityCode = 0, streetCode = 0;
    double mountKoeff = 1.0;
    int executorCode = 0;
};

// "новий з кодом 123"
QString newObjectNumber(double id);

class ObjectList : public QObject {
    Q_OBJECT
public:
    explicit ObjectList(db::Tdata_znt_form& znt, QObject* parent = nullptr);

    dataset::Dataset Obj_View_Base_DSet;
    // The identifier of the last object shown or edited.
    double LastActiveViewObject = 0;

    void setFilterSource(std::function<ListFilter()> source) { filterSource_ = std::move(source); }
    ListFilter currentFilter() const;
    // Unticks the date filter of the main window (a new object it would hide).
    void setDateFilterSwitch(std::function<void()> switchOff) { dateFilterOff_ = std::move(switchOff); }

    // Builds the query, opens the list in ID_OBJ order and positions on the
    // remembered object. Throws on failure (callers report).
    void openList();
    void openList(const ListFilter& filter);
    bool ReOpenViewObj();
    void CloseViewObj();
    bool isOpen() const { return Obj_View_Base_DSet.isOpen(); }
    bool positionOn(double id);

    bool hasRows() const { return Obj_View_Base_DSet.isOpen() && !Obj_View_Base_DSet.isEmpty(); }
    double currentId() const;

    // Whether the current object may be taken for editing or deleted; may
    // ask. Free: not locked, locked by this program, or locked by a program
    // that is gone (one found gone just now is named in an information
    // message). A live lock of another workstation under the same executor
    // is taken over only when the user answers Yes; another executor's is
    // refused naming its holder.
    bool ObjectIsFree();
    // The live session whose lock the user agreed to take over for object
    // `id` (the last ObjectIsFree), 0 for none.
    qint64 yieldingSessionFor(double id) const { return yielding_.id == id ? yielding_.session : 0; }
    // "Розблокувати запис": only on a row whose status is exactly 1; clears
    // the lock whoever holds it.
    void unlockCurrent();

    // Inserts the object's row into OBJ with its first values and commits
    // (throws on failure), then shows it in the list: any filter removed,
    // the list re-read and positioned on it. When the date filter hides it,
    // the date filter is switched off with "Відбір за датою оцінки відключено."
    // and the list read with the executor condition only. The new object is
    // the remembered one. False when it could not be shown.
    bool createObject(const NewObject& object);
    // The navigator's delete: the lock decides, then "Видалити запис ?", then
    // the object goes with everything that belongs to it. True when deleted.
    bool deleteCurrent();

private:
    void setUpFields();
    db::Tdata_znt_form& znt_;
    std::function<ListFilter()> filterSource_;
    std::function<void()> dateFilterOff_;
    struct Yielding {
        double id = 0;
        qint64 session = 0;
    } yielding_;
};

inline const QString kUnlockCondition = QStringLiteral("Запис може коригуватися іншим користувачем.");
inline const QString kUnlockDescription =
    QStringLiteral("У випадку розблокуваання такого запису може порушитися цілісність бази даних.");
inline const QString kUnlockQuestion = QStringLiteral("Ви впевнені що хочете розблокувати запис?");
inline const QString kLockedByOther = QStringLiteral("Запис коригується іншим користувачем");
inline const QString kDateFilterSwitchedOff = QStringLiteral("Відбір за датою оцінки відключено.");
inline const QString kDeleteObjectQuestion = QStringLiteral("Видалити запис ?");

} // namespace objectbase
