/*
 * Imports one object from a transfer file into the work database. The file is first copied and
 * attached privately through IncomingFile, then read under a snapshot transaction while one
 * transaction writes the work database. The steps run in a fixed order: check the file's tables
 * and rows, settle on a free identifier, merge the owners, merge the address directories, copy the
 * object's rows under the new identifier, then commit the work side. Any failure becomes a
 * TransferOutcome with a code and a text. Notices collected on the way are returned only with a
 * successful import.
 */
#include "transfer/core/ObjectImport.h"

#include "platform/fb/Statement.h"
#include "transfer/core/FileCheck.h"
#include "transfer/core/RowCopy.h"
#include "transfer/core/TableLayout.h"
#include "transfer/core/TransferFile.h"

namespace transfer {
namespace {

struct Failure {
    TransferCode code;
    QString detail;
};

bool objectExists(fb::Transaction& work, double id)
{
    return fb::exists(work, QStringLiteral("select 1 from OBJ where ID_OBJ = ?"), fb::Params(QVariantList{id}));
}

// Checked in the work transaction, so an identifier taken there is seen. If file id 17 is taken
// and the chooser answers 18, then 18 is checked in turn, and if it is taken too, the chooser is
// asked again with 18. No chooser, or an empty answer, ends with IdentifierTaken.
double acceptedIdentifier(fb::Transaction& work, double fileId, const IdentifierChooser& chooseOther)
{
    double candidate = fileId;
    while (objectExists(work, candidate)) {
        const std::optional<double> other = chooseOther ? chooseOther(candidate) : std::nullopt;
        if (!other)
            throw Failure{TransferCode::IdentifierTaken, {}};
        candidate = *other;
    }
    return candidate;
}

// An owner the work database has keeps its record there; a new one is added.
void mergeOwners(fb::Transaction& file, fb::Transaction& work, QStringList& notices)
{
    // A fixed list of owner columns; positions 0, 1 and 4 are the type, code and name used below.
    const QStringList columns = {QStringLiteral("OWNER_TYPE"), QStringLiteral("OWNER_CODE"), QStringLiteral("OWNER_IIN"),
                                 QStringLiteral("EDRPO_ZKPO"), QStringLiteral("OWNER_NAME"), QStringLiteral("OWNER_YEAR")};
    fb::Statement read(file, selectStatement(kOwnerTable, columns));
    fb::Statement find(work, QStringLiteral("select OWNER_NAME from OWNER where OWNER_TYPE = ? and OWNER_CODE = ?"));
    fb::Statement add(work, insertStatement(kOwnerTable, columns));
    read.open();
    while (read.fetch()) {
        const QVariantList owner = read.row();
        find.bind(fb::Params(QVariantList{owner[0], owner[1]}));
        find.open();
        if (find.fetch()) {
            // Only the name is compared. Each owner whose name differs adds one notice, so the
            // same text can appear several times, and the work database's record is left as it is.
            if (find.value(0) != owner[4])
                notices << kOwnerNameDiffers;
        } else {
            for (int i = 0; i < owner.size(); ++i)
                add.set(i, owner[i]);
            add.execute();
        }
        // Closed so the lookup can be opened again for the next owner.
        find.close();
    }
}

struct AddressLevel {
    QString table;
    QStringList keys;  // key columns of the directory, matched to CODE_1..CODE_3
    QString notice;
};

void mergeAddress(const CheckedFile& checked, fb::Transaction& work, QStringList& notices)
{
    // Each directory is keyed by a growing number of codes, matching the rows the export writes: a
    // region and a district by CODE_1 alone, a settlement by CODE_1 and CODE_2, a street by all
    // three.
    const AddressLevel levels[4] = {
        {QStringLiteral("REGIONS"), {QStringLiteral("CODE")}, kRegionNameDiffers},
        {QStringLiteral("DISTRICTS"), {QStringLiteral("CODE")}, kDistrictNameDiffers},
        {QStringLiteral("CITIES"), {QStringLiteral("DISTRICT_CODE"), QStringLiteral("CODE")}, kCityNameDiffers},
        {QStringLiteral("STREETS"), {QStringLiteral("DISTRICT_CODE"), QStringLiteral("CITY_CODE"), QStringLiteral("CODE")},
         kStreetNameDiffers},
    };
    for (int i = 0; i < 4; ++i) {
        const AddressLevel& level = levels[i];
        const AddressEntry& entry = checked.address[static_cast<std::size_t>(i)];
        const QVariantList allCodes = {entry.code1, entry.code2, entry.code3};
        // A settlement entry (5, 12, NULL), for example, is looked up with DISTRICT_CODE = 5 and
        // CODE = 12.
        const QVariantList codes = allCodes.mid(0, level.keys.size());
        QStringList conditions;
        for (const QString& key : level.keys)
            conditions << key + QStringLiteral(" = ?");
        const auto found = fb::selectRows(
            work, QStringLiteral("select NAME from %1 where %2").arg(level.table, conditions.join(QStringLiteral(" and "))),
            fb::Params(codes));
        // An existing entry keeps its name, and only a differing name is noted. A missing entry is
        // inserted with its key codes and the file's name.
        if (!found.empty()) {
            if (found.front().value(0) != entry.name)
                notices << level.notice;
            continue;
        }
        QVariantList values = codes;
        values << entry.name;
        fb::execute(work, insertStatement(level.table, QStringList(level.keys) << QStringLiteral("NAME")),
                    fb::Params(values));
    }
}

void copyObject(fb::Transaction& file, fb::Transaction& work, double fileId, double newId)
{
    for (const QString& table : kObjectTables) {
        RowCopyRequest r;
        r.table = table;
        r.columns = readLayout(work, table).columnNames();
        r.condition = QStringLiteral("ID_OBJ = ?");
        r.conditionValue = fileId;
        // Each copied row gets the accepted identifier in ID_OBJ, while rows are still selected by
        // the file's own identifier.
        r.replacedColumn = QStringLiteral("ID_OBJ");
        r.replacement = newId;
        copyRows(file, work, r);
    }
    // The lock of the exporting database means nothing here.
    fb::execute(work, QStringLiteral("update OBJ set USAGE_FLAG = 0 where ID_OBJ = ?"), fb::Params(QVariantList{newId}));
}

} // namespace

TransferOutcome importObject(fb::Attachment& work, const QString& path, const IdentifierChooser& chooseOther)
{
    std::unique_ptr<IncomingFile> incoming;
    try {
        // The file could not be copied, probed or attached, and nothing has been touched yet.
        incoming = std::make_unique<IncomingFile>(path);
    } catch (const std::exception& e) {
        return {TransferCode::FileUnusable, errorText(e), 0, {}};
    }
    TransferOutcome outcome;
    try {
        // Both transactions are destroyed at the end of this try block, before incoming, so the
        // file's attachment outlives them.
        fb::Transaction file(incoming->attachment(), {fb::TransactionOptions::Isolation::Snapshot, false, 0, true});
        fb::Transaction tr(work);
        file.start();
        tr.start();
        CheckedFile checked;
        try {
            checked = checkTransferFile(file, tr);
        } catch (const FileRefused& refused) {
            // Wrong tables make the file unusable; well-formed tables with wrong rows count as a
            // failed transfer.
            throw Failure{refused.schema ? TransferCode::FileUnusable : TransferCode::TransferFailed, refused.what};
        }
        // Outside the inner try, so an IdentifierTaken Failure reaches the outer catch unchanged.
        const double newId = acceptedIdentifier(tr, checked.objectId, chooseOther);
        try {
            mergeOwners(file, tr, outcome.notices);
            mergeAddress(checked, tr, outcome.notices);
            copyObject(file, tr, checked.objectId, newId);
            tr.commit();
        } catch (const std::exception& e) {
            // The transaction's destructor rolls everything back.
            throw Failure{TransferCode::TransferFailed, errorText(e)};
        }
        // The file was only read; its snapshot ends after the work side has committed.
        file.commit();
        // The outcome keeps the notices from both merges.
        outcome.newId = newId;
        return outcome;
    } catch (const Failure& f) {
        return {f.code, f.detail, 0, {}};
    } catch (const std::exception& e) {
        // Reading the file failed before anything was written (a damaged file).
        return {TransferCode::FileUnusable, errorText(e), 0, {}};
    }
}

} // namespace transfer
