/*
 * Drives the server's services manager. Each public operation builds a request buffer of tagged
 * items, and run() starts it and drains the service's output line by line until the service
 * reports it is done. withService owns the attachment: it builds the SPB with user and password,
 * attaches, hands the service to a callback and detaches, and it releases the builder and the
 * service if anything throws. attachedDatabases skips start() and only queries server information.
 * Client library failures leave through guarded() as fb::Error subclasses.
 */
#include "platform/fb/Services.h"

#include "platform/fb/Client.h"

#include <vector>

using namespace Firebird;

namespace fb {
namespace {

// Item layout: the tag, the length as two bytes with the low byte first, then the bytes. Example:
// a three-byte path gives tag, 0x03, 0x00 and the three bytes.
void putString(std::vector<unsigned char>& spb, unsigned char tag, const QByteArray& value)
{
    spb.push_back(tag);
    spb.push_back(static_cast<unsigned char>(value.size() & 0xFF));
    spb.push_back(static_cast<unsigned char>((value.size() >> 8) & 0xFF));
    spb.insert(spb.end(), value.begin(), value.end());
}

// The tag followed by the value as four bytes, lowest first; 0 gives four zero bytes.
void putInt(std::vector<unsigned char>& spb, unsigned char tag, unsigned value)
{
    spb.push_back(tag);
    for (int i = 0; i < 4; ++i)
        spb.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

} // namespace

ServiceManager::ServiceManager(ServiceParams params) : params_(std::move(params)) {}

void ServiceManager::backup(const QString& database, const QString& backupFile, const ServiceOutput& output)
{
    std::vector<unsigned char> req{isc_action_svc_backup};
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    putString(req, isc_spb_bkp_file, backupFile.toLocal8Bit());
    // Verbose output is requested only when a receiver for it is given.
    if (output) req.push_back(isc_spb_verbose);
    run(req, output);
}

void ServiceManager::restore(const QString& backupFile, const QString& database, bool replace, const ServiceOutput& output)
{
    std::vector<unsigned char> req{isc_action_svc_restore};
    putString(req, isc_spb_bkp_file, backupFile.toLocal8Bit());
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    // replace selects overwriting an existing file; otherwise the restore creates the database.
    putInt(req, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    if (output) req.push_back(isc_spb_verbose);
    run(req, output);
}

template <typename Fn>
void ServiceManager::withService(Fn&& fn)
{
    detail::guarded([&] {
        detail::Status st;
        IXpbBuilder* spb = detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(&st, isc_spb_user_name, params_.user.toUtf8().constData());
        spb->insertString(&st, isc_spb_password, params_.password.toUtf8().constData());
        // A trimmed server name of two or more characters gets the remote prefix, so "srv" becomes
        // "srv:service_mgr"; an empty or one-character name attaches the local engine's manager.
        const QString name = params_.server.trimmed().size() >= 2
            ? params_.server.trimmed() + QStringLiteral(":service_mgr")
            : QStringLiteral("service_mgr");
        IService* svc = nullptr;
        try {
            svc = detail::provider()->attachServiceManager(&st, name.toLocal8Bit().constData(),
                                                           spb->getBufferLength(&st), spb->getBuffer(&st));
            // The builder is disposed and nulled as soon as the attach succeeds, so the catch
            // below never disposes it twice.
            spb->dispose();
            spb = nullptr;
            fn(st, svc);
            // Only the success path detaches; on an exception the service is released instead.
            svc->detach(&st);
        } catch (...) {
            if (spb) spb->dispose();
            if (svc) svc->release();
            throw;
        }
    });
}

void ServiceManager::run(const std::vector<unsigned char>& request, const ServiceOutput& output)
{
    withService([&](detail::Status& st, IService* svc) {
        svc->start(&st, static_cast<unsigned>(request.size()), request.data());
        // Read the output until the service says it is done; errors of the
        // service arrive through the status of query().
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(16 * 1024);
        for (;;) {
            svc->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
            // Each reply starts with the item tag, then a two-byte length with the low byte first,
            // then the text. Example: length bytes 0x05 0x00 mean five bytes starting at
            // buffer[3]. A reply without the tag, or with length zero, ends the loop.
            if (buffer[0] != isc_info_svc_line) break;
            const unsigned len = buffer[1] | (buffer[2] << 8);
            if (len == 0) break;
            if (output)
                output(QString::fromLocal8Bit(reinterpret_cast<const char*>(&buffer[3]), static_cast<qsizetype>(len)));
        }
    });
}

void ServiceManager::setForcedWrites(const QString& database, bool on)
{
    std::vector<unsigned char> req{isc_action_svc_properties};
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    req.push_back(isc_spb_prp_write_mode);
    req.push_back(on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    run(req, {});
}

QStringList ServiceManager::validate(const QString& database)
{
    std::vector<unsigned char> req{isc_action_svc_validate};
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    QStringList lines;
    // The collector receives every line the service sends, and the lines come back in order.
    run(req, [&](const QString& line) { lines << line; });
    return lines;
}

// The match is on upper-case ERROR anywhere in a line, so a line carrying an error count ("N
// ERRORS") makes the report count as failed; lower-case text never does.
bool ServiceManager::reportHasErrors(const QStringList& report)
{
    // Every finding of the validation is counted as "N ERRORS" or "N WARNINGS"
    // on the line of its relation or index; a clean object says "is ok".
    for (const QString& line : report)
        if (line.contains(QStringLiteral("ERROR"), Qt::CaseSensitive)) return true;
    return false;
}

void ServiceManager::shutdownFull(const QString& database)
{
    std::vector<unsigned char> req{isc_action_svc_properties};
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    req.push_back(isc_spb_prp_shutdown_mode);
    req.push_back(isc_spb_prp_sm_full);
    // Deny new attachments and wait zero seconds for the present ones: with
    // anybody attached the shutdown fails instead of throwing them out.
    putInt(req, isc_spb_prp_attachments_shutdown, 0);
    run(req, {});
}

void ServiceManager::bringOnline(const QString& database)
{
    std::vector<unsigned char> req{isc_action_svc_properties};
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    // The normal online mode lifts whatever shutdown mode the database is in.
    req.push_back(isc_spb_prp_online_mode);
    req.push_back(isc_spb_prp_sm_normal);
    run(req, {});
}

QStringList ServiceManager::attachedDatabases()
{
    QStringList names;
    withService([&](detail::Status& st, IService* svc) {
        const unsigned char items[] = {isc_info_svc_svr_db_info};
        std::vector<unsigned char> buffer(32 * 1024);  // the length travels as 16 bits
        svc->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        // An answer that does not start with the requested item leaves the list empty.
        if (*p != isc_info_svc_svr_db_info) return;
        ++p;
        // Walks the cluster until an end marker or the end of the buffer. A database name carries
        // a two-byte length; the attachment and database counts are four-byte values and are
        // skipped. Any other tag stops the parse and keeps the names found so far.
        while (p < end && *p != isc_info_flag_end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_spb_dbname) {
                const unsigned len = p[0] | (p[1] << 8);
                p += 2;
                names << QString::fromLocal8Bit(reinterpret_cast<const char*>(p), static_cast<qsizetype>(len));
                p += len;
            } else if (tag == isc_spb_num_att || tag == isc_spb_num_db) {
                p += 4;
            } else {
                break;
            }
        }
    });
    return names;
}

} // namespace fb
