#include "platform/fb/Services.h"

#include "platform/fb/Client.h"

#include <vector>

using namespace Firebird;

namespace fb {
namespace {

void putString(std::vector<unsigned char>& spb, unsigned char tag, const QByteArray& value)
{
    spb.push_back(tag);
    spb.push_back(static_cast<unsigned char>(value.size() & 0xFF));
    spb.push_back(static_cast<unsigned char>((value.size() >> 8) & 0xFF));
    spb.insert(spb.end(), value.begin(), value.end());
}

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
    if (output) req.push_back(isc_spb_verbose);
    run(req, output);
}

void ServiceManager::restore(const QString& backupFile, const QString& database, bool replace, const ServiceOutput& output)
{
    std::vector<unsigned char> req{isc_action_svc_restore};
    putString(req, isc_spb_bkp_file, backupFile.toLocal8Bit());
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    putInt(req, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    if (output) req.push_back(isc_spb_verbose);
    run(req, output);
}

void ServiceManager::setForcedWrites(const QString& database, bool on)
{
    std::vector<unsigned char> req{isc_action_svc_properties};
    putString(req, isc_spb_dbname, database.toLocal8Bit());
    req.push_back(isc_spb_prp_write_mode);
    req.push_back(on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    run(req, {});
}

void ServiceManager::run(const std::vector<unsigned char>& request, const ServiceOutput& output)
{
    detail::guarded([&] {
        detail::Status st;
        IXpbBuilder* spb = detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(&st, isc_spb_user_name, params_.user.toUtf8().constData());
        spb->insertString(&st, isc_spb_password, params_.password.toUtf8().constData());
        const QString name = params_.server.trimmed().size() >= 2
            ? params_.server.trimmed() + QStringLiteral(":service_mgr")
            : QStringLiteral("service_mgr");
        IService* svc = nullptr;
        try {
            svc = detail::provider()->attachServiceManager(&st, name.toLocal8Bit().constData(),
                                                           spb->getBufferLength(&st), spb->getBuffer(&st));
            spb->dispose();
            spb = nullptr;
            svc->start(&st, static_cast<unsigned>(request.size()), request.data());
            // Read the output until the service says it is done; errors of the
            // service arrive through the status of query().
            const unsigned char items[] = {isc_info_svc_line};
            std::vector<unsigned char> buffer(16 * 1024);
            for (;;) {
                svc->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
                if (buffer[0] != isc_info_svc_line) break;
                const unsigned len = buffer[1] | (buffer[2] << 8);
                if (len == 0) break;
                if (output)
                    output(QString::fromLocal8Bit(reinterpret_cast<const char*>(&buffer[3]), static_cast<qsizetype>(len)));
            }
            svc->detach(&st);
        } catch (...) {
            if (spb) spb->dispose();
            if (svc) svc->release();
            throw;
        }
    });
}

} // namespace fb
