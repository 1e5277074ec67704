#pragma once
// The owners data module: the owner links of the edited object and a
// read-only copy for the object list's current row (both read through the
// view OBJECTS_OWNER), and the owner directory in its two kinds, private
// persons and legal entities, each numbered on its own.
//
// Links and owners follow the directory conventions: every post and delete is
// sent to the database, committed and re-read at once (the cursor keeps its
// row number); a refused post is reported in Ukrainian.

#include "platform/dataset/Dataset.h"

#include <QObject>

namespace db { class Tdata_znt_form; }

namespace addresses {

inline constexpr int kPrivatePerson = 1;
inline constexpr int kLegalEntity = 2;

// "фіз. особа" (1) or "юр. особа" (2); empty for anything else.
QString ownerKindText(const QVariant& kind);

class TData_Owners : public QObject {
    Q_OBJECT
public:
    // objectList: the object list (the read-only links follow its current
    // row); editedObject: the object open for editing (the links follow it).
    TData_Owners(db::Tdata_znt_form& znt, dataset::Dataset& objectList, dataset::Dataset& editedObject,
                 QObject* parent = nullptr);
    ~TData_Owners() override;

    // Owner links of the edited object, ordered by ID_OBJ, OWNER_TYPE, OWNER_CODE.
    dataset::Dataset IBClientDataSet_Owner;
    // The owners of the object list's current row, read-only.
    dataset::Dataset IBClientDataSet_OwnerView;
    // The owner directory: private persons and legal entities.
    dataset::Dataset IBClientDataSet_Fiz;
    dataset::Dataset IBClientDataSet_Yur;

    // The directory of a kind: 2 legal entities, anything else private persons.
    dataset::Dataset& owners(int kind);

    // Opens one kind's directory with its two orders (Owner_Index_CODE
    // current). "Помилка відкриття БД" and false on failure.
    bool OpenOwners(int kind);
    // Drops the orders of both kinds and closes them; errors are ignored.
    void CloseOwners();
    // Sets Owner_Index_CODE or Owner_Index_Name on both kinds.
    void setOwnerOrder(const QString& orderName);
    // Posts pending edits of both kinds; false when a post was refused.
    bool postOwners();

    // The largest code of the kind plus one (1 for none).
    int nextOwnerCode(int kind) const;

    // The owner editor's "Прийняти": the current link takes the current owner
    // of the kind's directory. When the editor was opened on an existing link
    // (inputCode is not -1) the links are re-read first. A refused post
    // cancels the link's edit and answers false; on success the directories
    // are closed.
    bool linkCurrentOwner(int kind, int inputCode);

    // What the object data module asks of the links: post an open edit
    // (reporting a refusal) and re-read them.
    void postLinks();
    void refreshLinks();

signals:
    // A search filter on an owner directory was removed before a new owner
    // was added (the editor clears its search boxes).
    void searchRemoved(dataset::Dataset* directory);

private:
    void setUpLinks(dataset::Dataset& links, bool editable);
    void setUpOwners(dataset::Dataset& ds, int kind);
    void sendLinkChanges(dataset::Dataset& links);

    db::Tdata_znt_form& znt_;
};

inline const QString kDeleteOwnerQuestion = QStringLiteral("Видалити запис");
inline const QString kOwnerInUse = QStringLiteral("Неможливо видалити, існують інші об'єкти з цим власником");

} // namespace addresses
