/*
 * Manages the owners of objects through four datasets. Two link datasets over OBJECTS_OWNER are
 * used: an editable one that follows the edited object, and a read-only one that follows the
 * object list. Two owner directories over OWNER are split by kind, private person and legal
 * entity. linkCurrentOwner posts pending directory edits, writes the current owner of the chosen
 * kind into the current link, and then closes the directories. Changes to links are sent on after
 * each post or delete. Deletes are confirmed, and an owner is refused deletion while an object
 * names it.
 */
#include "addresses/data/DataOwners.h"

#include "addresses/data/DataModuleAddress.h"
#include "addresses/data/DirectoryConventions.h"
#include "addresses/data/DirectorySearch.h"
#include "addresses/data/OwnerShare.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

namespace addresses {
namespace {

const QString kCodeOrder = QStringLiteral("Owner_Index_CODE");
const QString kNameOrder = QStringLiteral("Owner_Index_Name");

dataset::PostErrorAction reportPostError(dataset::Dataset&, const std::exception& error)
{
    // Choosing Abort after the message keeps the failed row from being posted.
    widgets::messages().stop(kDirectoryCaption, db::translatePostError(error));
    return dataset::PostErrorAction::Abort;
}

void askBeforeDelete(dataset::Dataset& ds)
{
    ds.on(dataset::Event::BeforeDelete, [](dataset::Dataset&) {
        if (widgets::messages().confirm(kDirectoryCaption, kDeleteOwnerQuestion) != widgets::Answer::Yes)
            throw dataset::Abort();
    });
}

} // namespace

QString ownerKindText(const QVariant& kind)
{
    // A null kind and any value other than the two kinds both show as empty text.
    if (dataset::isNullValue(kind))
        return {};
    switch (kind.toInt()) {
    case kPrivatePerson: return QStringLiteral("фіз. особа");
    case kLegalEntity: return QStringLiteral("юр. особа");
    default: return {};
    }
}

TData_Owners::TData_Owners(db::Tdata_znt_form& znt, dataset::Dataset& objectList, dataset::Dataset& editedObject,
                           QObject* parent)
    : QObject(parent),
      IBClientDataSet_Owner(QStringLiteral("IBClientDataSet_Owner")),
      IBClientDataSet_OwnerView(QStringLiteral("IBClientDataSet_OwnerView")),
      IBClientDataSet_Fiz(QStringLiteral("IBClientDataSet_Fiz")),
      IBClientDataSet_Yur(QStringLiteral("IBClientDataSet_Yur")),
      znt_(znt)
{
    for (dataset::Dataset* ds : {&IBClientDataSet_Owner, &IBClientDataSet_OwnerView, &IBClientDataSet_Fiz, &IBClientDataSet_Yur})
        ds->setTransaction(&znt_.transaction());

    setUpLinks(IBClientDataSet_Owner, true);
    // The command selects by :ID_OBJ, taken from the edited object's ID_OBJ; the view below
    // follows the object list in the same way.
    IBClientDataSet_Owner.setMaster(&editedObject, QStringLiteral("ID_OBJ"), QStringLiteral("ID_OBJ"),
                                    dataset::MasterMode::Requery);
    setUpLinks(IBClientDataSet_OwnerView, false);
    IBClientDataSet_OwnerView.setMaster(&objectList, QStringLiteral("ID_OBJ"), QStringLiteral("ID_OBJ"),
                                        dataset::MasterMode::Requery);

    setUpOwners(IBClientDataSet_Fiz, kPrivatePerson);
    setUpOwners(IBClientDataSet_Yur, kLegalEntity);
}

TData_Owners::~TData_Owners() = default;

// ------------------------------------------------------------------ links

void TData_Owners::setUpLinks(dataset::Dataset& links, bool editable)
{
    links.setCommand(QStringLiteral("select * from OBJECTS_OWNER where ID_OBJ = :ID_OBJ"));
    // The key is the object, the kind and the owner code, so a link row is identified by which
    // owner of which kind belongs to which object.
    links.setKeyFields(QStringLiteral("ID_OBJ;OWNER_TYPE;OWNER_CODE"));
    links.declareField(QStringLiteral("ID_OBJ")).setRequired(true).setVisible(false);
    links.declareField(QStringLiteral("OWNER_CODE")).setLabel(QStringLiteral("Власник")).setRequired(true);
    links.declareField(QStringLiteral("OWNER_TYPE"))
        .setLabel(QStringLiteral("Тип власника"))
        .setRequired(true)
        .setDisplayFunction([](const dataset::Field& f, const dataset::RowView& row) { return ownerKindText(row.value(f.name())); });
    links.declareField(QStringLiteral("OWNER_PERSENT"))
        .setLabel(QStringLiteral("Частка власності"))
        .setDisplayFunction([](const dataset::Field& f, const dataset::RowView& row) { return shareText(row.value(f.name())); })
        .setTextParser([](const dataset::Field& f, const QString& text) { return parseShareText(text, f.name(), f.label()); });
    // The owner's own data belong to the owner directory: a link only shows them.
    struct Shown { const char* field; const char* label; };
    for (const Shown& s : {Shown{"OWNER_NAME", "ПІБ власника"}, Shown{"OWNER_YEAR", "Дата народження"},
                           Shown{"EDRPO_ZKPO", "ЄДРПОУ"}, Shown{"OWNER_IIN", "ІПН"}})
        links.declareField(QString::fromLatin1(s.field)).setLabel(QString::fromUtf8(s.label)).setReadOnly(true).setUpdatable(false);

    // The order is applied again on every open.
    links.on(dataset::Event::AfterOpen, [](dataset::Dataset& ds) {
        ds.setOrder(dataset::orderBy(QStringLiteral("ID_OBJ;OWNER_TYPE;OWNER_CODE")));
    });
    // The view stops here: it is read-only, with no update table, no confirmation and no change
    // handlers.
    if (!editable) {
        links.setReadOnly(true);
        return;
    }
    links.setUpdateTable(QStringLiteral("OBJECTS_OWNER"));
    askBeforeDelete(links);
    links.on(dataset::Event::AfterPost, [this](dataset::Dataset& ds) { sendLinkChanges(ds); });
    links.on(dataset::Event::AfterDelete, [this](dataset::Dataset& ds) { sendLinkChanges(ds); });
    // Cancelling only the current edit would leave earlier unsent changes. Those are discarded as
    // well, and the set is re-read at the same row number.
    links.on(dataset::Event::AfterCancel, [](dataset::Dataset& ds) {
        if (!ds.hasPendingChanges())
            return;
        ds.cancelUpdates();
        rereadKeepingRowNumber(ds);
    });
    links.onPostError(reportPostError);
}

void TData_Owners::sendLinkChanges(dataset::Dataset& links)
{
    sendDirectoryChanges(links, znt_, true);
}

void TData_Owners::postLinks()
{
    // An Abort has already been reported by the post-error reaction, so only other exceptions
    // produce a message here.
    try {
        if (IBClientDataSet_Owner.isEditing())
            IBClientDataSet_Owner.post();
    } catch (const dataset::Abort&) {
        // Reported by the post-error reaction; the link stays in edit.
    } catch (const std::exception& e) {
        widgets::messages().stop(kDirectoryCaption, db::translatePostError(e));
    }
}

void TData_Owners::refreshLinks()
{
    dataset::Dataset& links = IBClientDataSet_Owner;
    if (!links.isOpen())
        return;
    // A new link that names no owner yet (the editor was left without a
    // choice) goes without a word.
    if (links.state() == dataset::State::Insert
        && (links.field(QStringLiteral("OWNER_CODE")).isNull() || links.field(QStringLiteral("OWNER_TYPE")).isNull()))
        links.cancel();
    try {
        // checkBrowseMode ends any edit. If it fails, the edit is cancelled instead of reported.
        // After that, unsent changes are dropped and the links are re-read.
        links.checkBrowseMode();
    } catch (const std::exception&) {
        // A link that cannot be posted (a new one without an owner) goes.
        if (links.isEditing())
            links.cancel();
    }
    if (links.hasPendingChanges())
        links.cancelUpdates();
    rereadKeepingRowNumber(links);
}

// Returns false when a directory edit fails to post, when the chosen kind's directory is closed or
// empty, or when writing the link fails. Only success closes the owner directories.
bool TData_Owners::linkCurrentOwner(int kind, int inputCode)
{
    if (!postOwners())
        return false;
    dataset::Dataset& shown = owners(kind);
    if (!shown.isOpen() || shown.isEmpty())
        return false;
    const QVariant ownerCode = shown.value(QStringLiteral("OWNER_CODE"));
    dataset::Dataset& links = IBClientDataSet_Owner;
    try {
        // An inputCode of -1 keeps the links as they are. Any other value refreshes them first,
        // which discards an abandoned new row and unsent changes.
        if (inputCode != -1)
            refreshLinks();
        // Whichever link row is current is overwritten in place. Any kind other than legal entity
        // is written as private person.
        links.edit();
        links.field(QStringLiteral("OWNER_CODE")).setValue(ownerCode);
        links.field(QStringLiteral("OWNER_TYPE")).setValue(kind == kLegalEntity ? kLegalEntity : kPrivatePerson);
        links.post();
    } catch (const std::exception& e) {
        // An Abort was either reported already or came from a declined question, so it gets no
        // message. In every case a pending edit is cancelled, so no half-filled link stays behind.
        if (!dynamic_cast<const dataset::Abort*>(&e))
            widgets::messages().stop(kDirectoryCaption, db::translatePostError(e));
        if (links.isEditing())
            links.cancel();
        return false;
    }
    CloseOwners();
    return true;
}

// ------------------------------------------------------------------ owner directory

void TData_Owners::setUpOwners(dataset::Dataset& ds, int kind)
{
    // Each directory reads only its own kind, which is built into the command text.
    ds.setCommand(QStringLiteral("select * from OWNER WHERE OWNER_TYPE=%1").arg(kind));
    ds.setUpdateTable(QStringLiteral("OWNER"));
    ds.setKeyFields(QStringLiteral("OWNER_TYPE;OWNER_CODE"));
    ds.declareField(QStringLiteral("OWNER_TYPE")).setRequired(true).setVisible(false);
    ds.declareField(QStringLiteral("OWNER_CODE")).setLabel(QStringLiteral("Ідентифікатор")).setRequired(true);
    ds.declareField(QStringLiteral("OWNER_NAME"))
        .setLabel(kind == kPrivatePerson ? QStringLiteral("ПІБ") : QStringLiteral("Назва"))
        .setSize(64);
    ds.declareField(QStringLiteral("OWNER_YEAR")).setLabel(QStringLiteral("Дата народження"));
    ds.declareField(QStringLiteral("EDRPO_ZKPO")).setLabel(QStringLiteral("ЄДРПОУ")).setSize(12);
    ds.declareField(QStringLiteral("OWNER_IIN")).setLabel(QStringLiteral("ІПН")).setSize(12);
    ds.defineOrder(kCodeOrder, dataset::orderBy(QStringLiteral("OWNER_TYPE;OWNER_CODE")));
    ds.defineOrder(kNameOrder, dataset::orderBy(QStringLiteral("OWNER_TYPE;OWNER_NAME")));

    // A filter would hide codes from nextOwnerCode, as with settlements and streets.
    ds.on(dataset::Event::BeforeInsert, [this](dataset::Dataset& d) {
        if (removeSearchFilter(d))
            emit searchRemoved(&d);
    });
    // A new owner gets its kind and the next code of its directory. For example, private persons
    // coded 1, 4 and 9 give 10.
    ds.on(dataset::Event::OnNewRecord, [this, kind](dataset::Dataset& d) {
        d.field(QStringLiteral("OWNER_TYPE")).setValue(kind);
        d.field(QStringLiteral("OWNER_CODE")).setValue(nextOwnerCode(kind));
    });
    // An owner that some object names stays; otherwise ask.
    ds.on(dataset::Event::BeforeDelete, [this, kind](dataset::Dataset& d) {
        // The usage check runs against OBJ_OWNER before the question, so an owner in use is
        // refused without asking.
        const bool used = fb::exists(znt_.transaction(),
            QStringLiteral("select * from OBJ_OWNER WHERE (OWNER_TYPE= :O_TYPE) AND (OWNER_CODE =  :O_CODE) "),
            {{QStringLiteral("O_TYPE"), kind}, {QStringLiteral("O_CODE"), d.value(QStringLiteral("OWNER_CODE"))}});
        if (used) {
            widgets::messages().warning(kDirectoryCaption, kOwnerInUse);
            throw dataset::Abort();
        }
        if (widgets::messages().confirm(kDirectoryCaption, kDeleteOwnerQuestion) != widgets::Answer::Yes)
            throw dataset::Abort();
    });
    ConventionOptions options;
    options.codeField.clear(); // codes come from nextOwnerCode
    options.keepRowNumber = true;
    attachDirectoryConventions(ds, znt_, options);
}

dataset::Dataset& TData_Owners::owners(int kind)
{
    // Any kind other than legal entity selects the private persons.
    return kind == kLegalEntity ? IBClientDataSet_Yur : IBClientDataSet_Fiz;
}

bool TData_Owners::OpenOwners(int kind)
{
    dataset::Dataset& ds = owners(kind);
    try {
        if (!ds.isOpen())
            ds.open();
        // The code order is set even when the directory was already open.
        ds.setOrderName(kCodeOrder);
        return true;
    } catch (const std::exception& e) {
        znt_.reportReadFailure(e, kOpenError);
        return false;
    }
}

void TData_Owners::CloseOwners()
{
    for (dataset::Dataset* ds : {&IBClientDataSet_Fiz, &IBClientDataSet_Yur}) {
        // Each directory has its own try, so a failure on one still lets the other close; errors
        // are dropped silently. The filter and order are cleared so the next open starts fresh.
        try {
            if (ds->isEditing())
                ds->cancel();
            ds->clearFilter();
            ds->setOrderName(QString());
            ds->close();
        } catch (const std::exception&) {
        }
    }
}

void TData_Owners::setOwnerOrder(const QString& orderName)
{
    // Only open directories whose order differs are changed.
    for (dataset::Dataset* ds : {&IBClientDataSet_Fiz, &IBClientDataSet_Yur})
        if (ds->isOpen() && ds->orderName() != orderName)
            ds->setOrderName(orderName);
}

bool TData_Owners::postOwners()
{
    // Stops at the first failure, so the legal entities are not posted when the private persons
    // fail.
    for (dataset::Dataset* ds : {&IBClientDataSet_Fiz, &IBClientDataSet_Yur}) {
        try {
            if (ds->isEditing())
                ds->post();
        } catch (const std::exception&) {
            return false; // reported by the post-error reaction
        }
    }
    return true;
}

int TData_Owners::nextOwnerCode(int kind) const
{
    // Scans the rows in fetch order, so the chosen sort order has no effect on the result; an
    // empty directory gives 1.
    const dataset::Dataset& ds = kind == kLegalEntity ? IBClientDataSet_Yur : IBClientDataSet_Fiz;
    qint64 largest = 0;
    for (const dataset::RowView& row : ds.rowsInFetchOrder())
        largest = std::max(largest, row.asInt(QStringLiteral("OWNER_CODE")));
    return static_cast<int>(largest) + 1;
}

} // namespace addresses
