#pragma once
// The object list of the first tab: a cached copy of OBJ_VIEW filtered by the
// main window's filter panel, kept in identifier order, positioned on the
// remembered object; and the multi-user lock decision of an object.

#include "platform/dataset/Dataset.h"

#include <QDate>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace db { class Tdata_znt_form; }

namespace app {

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

class ObjectList : public QObject {
    Q_OBJECT
public:
    explicit ObjectList(db::Tdata_znt_form& znt, QObject* parent = nullptr);

    dataset::Dataset Obj_View_Base_DSet;
    // The identifier of the last object shown or edited.
    double LastActiveViewObject = 0;

    void setFilterSource(std::function<ListFilter()> source) { filterSource_ = std::move(source); }
    ListFilter currentFilter() const;

    // Builds the query, opens the list in ID_OBJ order and positions on the
    // remembered object. Throws on failure (callers report).
    void openList();
    bool ReOpenViewObj();
    void CloseViewObj();
    bool isOpen() const { return Obj_View_Base_DSet.isOpen(); }
    bool positionOn(double id);

    bool hasRows() const { return Obj_View_Base_DSet.isOpen() && !Obj_View_Base_DSet.isEmpty(); }
    double currentId() const;

    // Whether the current object may be taken for editing or deleted; may ask.
    bool ObjectIsFree();
    // "Розблокувати запис": only on a row whose status is exactly 1.
    void unlockCurrent();

    // Executes the lock update of one object and commits.
    void writeLock(double id, int flag);

private:
    void setUpFields();
    db::Tdata_znt_form& znt_;
    std::function<ListFilter()> filterSource_;
};

inline const QString kUnlockCondition = QStringLiteral("Запис може коригуватися іншим користувачем.");
inline const QString kUnlockDescription =
    QStringLiteral("У випадку розблокуваання такого запису може порушитися цілісність бази даних.");
inline const QString kUnlockQuestion = QStringLiteral("Ви впевнені що хочете розблокувати запис?");
inline const QString kLockedByOther = QStringLiteral("Запис коригується іншим користувачем");

} // namespace app
