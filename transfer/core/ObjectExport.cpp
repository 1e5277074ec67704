/*
 * Exports one object by copying the empty template into a hidden temporary file beside the target,
 * attaching that copy and filling it from the work database. The object's address is read first.
 * Then its tables, its owner records and the four address rows are written in one transaction on
 * the file, while one snapshot transaction reads the work database. Only after the write commits
 * and the file is detached is the copy renamed over the target. Every failure becomes a Failure
 * with a TransferCode and a text, which exportObject returns as its outcome, and the temporary
 * file is removed when it goes out of scope.
 */
#include "transfer/core/ObjectExport.h"

#include "platform/fb/Statement.h"
#include "transfer/core/RowCopy.h"
#include "transfer/core/TableLayout.h"
#include "transfer/core/TransferFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <set>
#include <utility>

namespace transfer {
namespace {

// Internal error carrying the outcome code and the text handed back to the caller; it is caught
// only inside exportObject.
struct Failure {
    TransferCode code;
    QString detail;
};

// The object's address as the object list shows it.
struct AddressRow {
    QVariant code1, code2, code3, name;
};

// The view yields one row with the region, district, settlement and street codes and names, which
// is split into the four address rows.
std::vector<AddressRow> readAddress(fb::Transaction& tr, double id)
{
    fb::Statement st(tr, QStringLiteral(
        "select REGION_CODE, REGION_NAME, DISTRICT_CODE, DISTRICT_NAME, CITY_CODE, CITY_NAME, "
        "STREET_CODE, STREET_NAME from OBJ_VIEW where ID_OBJ = ?"));
    st.set(0, id);
    st.open();
    // A missing object is named with its identifier printed as a whole number without exponent,
    // e.g. 1234567 rather than 1.23457e+06.
    if (!st.fetch())
        throw Failure{TransferCode::TransferFailed, QStringLiteral("Об'єкт %1 не знайдено в базі.").arg(id, 0, 'f', 0)};
    // Lower levels repeat the codes above them except the region's. With district 5, settlement 12
    // and street 301 the rows hold (region), (5), (5, 12) and (5, 12, 301), with the remaining
    // codes NULL.
    const QVariant district = st.value(2), city = st.value(4);
    return {{st.value(0), {}, {}, st.value(1)},
            {district, {}, {}, st.value(3)},
            {district, city, {}, st.value(5)},
            {district, city, st.value(6), st.value(7)}};
}

// The template copied into a new file beside the target. The file is left
// for the caller to rename or remove.
void copyTemplate(const QString& templatePath, QTemporaryFile& part)
{
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        throw Failure{TransferCode::CopyFailed, QStringLiteral("Немає шаблону %1.").arg(templatePath)};
    // Creates the uniquely named file from the pattern exportObject gave; the error names the
    // folder it could not be created in.
    if (!part.open())
        throw Failure{TransferCode::CopyFailed,
                      QStringLiteral("Неможливо створити файл у теці %1.").arg(QFileInfo(part.fileTemplate()).path())};
    // Copies in 1 MiB chunks (1 << 20 bytes). An empty chunk before the end means the read failed,
    // and a short write means the data was not all written.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && !source.atEnd())
            throw Failure{TransferCode::CopyFailed, source.errorString()};
        if (part.write(chunk) != chunk.size())
            throw Failure{TransferCode::CopyFailed, part.errorString()};
    }
    // Flushed and closed so the engine, attaching by name, sees the whole template; closing keeps
    // the file on disk.
    if (!part.flush())
        throw Failure{TransferCode::CopyFailed, part.errorString()};
    part.close();
}

void writeRows(fb::Transaction& work, fb::Transaction& file, double id, const std::vector<AddressRow>& address)
{
    // Owner keys (type, code) gathered from the OBJ_OWNER rows as they are copied; the set drops
    // duplicates, so each owner is copied once.
    std::set<std::pair<int, int>> owners;
    for (const QString& table : kObjectTables) {
        RowCopyRequest r;
        r.table = table;
        r.columns = readLayout(work, table).columnNames();
        r.condition = QStringLiteral("ID_OBJ = ?");
        r.conditionValue = id;
        if (table == QLatin1String("OBJ_OWNER")) {
            // Positions within each row, which copyRows delivers in the order of r.columns.
            const int type = static_cast<int>(r.columns.indexOf(QStringLiteral("OWNER_TYPE")));
            const int code = static_cast<int>(r.columns.indexOf(QStringLiteral("OWNER_CODE")));
            r.onRow = [&](const QVariantList& row) { owners.insert({row[type].toInt(), row[code].toInt()}); };
        }
        copyRows(work, file, r);
    }

    // The address columns are CODE_1..CODE_3 and NAME, in the order of AddressRow's fields; the
    // rows go in the order readAddress built them.
    fb::Statement addressInsert(file, insertStatement(kAddressTable, addressTableLayout().columnNames()));
    for (const AddressRow& a : address) {
        addressInsert.bind(fb::Params(QVariantList{a.code1, a.code2, a.code3, a.name}));
        addressInsert.execute();
    }

    // Every owner the links name, whole, with no limit on their number; a
    // link to an owner the directory no longer has carries no owner record.
    RowCopyRequest r;
    r.table = kOwnerTable;
    r.columns = readLayout(work, kOwnerTable).columnNames();
    r.condition = QStringLiteral("OWNER_TYPE = ? and OWNER_CODE = ?");
    fb::Statement read(work, selectStatement(r.table, r.columns) + QStringLiteral(" where ") + r.condition);
    fb::Statement write(file, insertStatement(r.table, r.columns));
    for (const auto& [type, code] : owners) {
        read.bind(fb::Params(QVariantList{type, code}));
        read.open();
        // Only the first matching owner row is written; with none, the link is left without a
        // record.
        if (read.fetch()) {
            const QVariantList row = read.row();
            for (int i = 0; i < row.size(); ++i)
                write.set(i, row[i]);
            write.execute();
        }
        // Closed so the same statement can be opened again for the next owner.
        read.close();
    }
}

// Puts the finished file in place of the target in one step: the old file
// stays whole until then.
void moveIntoPlace(QTemporaryFile& part, const QString& target)
{
    const QByteArray from = QFile::encodeName(part.fileName());
    const QByteArray to = QFile::encodeName(target);
    // rename replaces an existing target file; a directory of that name is refused with the same
    // message.
    if (QFileInfo(target).isDir() || std::rename(from.constData(), to.constData()) != 0)
        throw Failure{TransferCode::CopyFailed, QStringLiteral("Неможливо замінити файл %1.").arg(target)};
    // After the rename the temporary name no longer exists, so the object must not try to remove
    // it when destroyed.
    part.setAutoRemove(false);
    // The finished file gets read and write for the owner and read for group and others.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
}

} // namespace

TransferOutcome exportObject(fb::Attachment& work, const ExportRequest& request)
{
    const QFileInfo target(request.targetPath);
    // A hidden name in the target's own folder: /data/a.gdb gives /data/.a.gdb.XXXXXX with the X's
    // made unique. Being on the same file system lets the final rename replace the target in one
    // step.
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    try {
        copyTemplate(request.templatePath, part);
        {
            fb::Attachment file;
            try {
                file = fb::Attachment::attach(transferFileParams(part.fileName()));
            } catch (const std::exception& e) {
                throw Failure{TransferCode::FileUnusable, errorText(e)};
            }
            try {
                // One consistent view of the object, and the file written in one go.
                fb::Transaction read(work, {fb::TransactionOptions::Isolation::Snapshot, false, 0, true});
                read.start();
                const std::vector<AddressRow> address = readAddress(read, request.objectId);
                fb::Transaction write(file);
                write.start();
                writeRows(read, write, request.objectId, address);
                // The file is committed and then detached before the rename, so the renamed file
                // holds every row.
                write.commit();
                read.commit();
                file.detach();
            } catch (const Failure&) {
                throw;
            } catch (const std::exception& e) {
                throw Failure{TransferCode::TransferFailed, errorText(e)};
            }
        }
        moveIntoPlace(part, request.targetPath);
        return {TransferCode::Done, {}, request.objectId, {}};
    } catch (const Failure& f) {
        // On failure the outcome carries no object identifier (0).
        return {f.code, f.detail, 0, {}};
    }
}

} // namespace transfer
