#pragma once
// The services manager: backup and restore of a database file, on the local
// engine (empty server name) or on a server.

#include <QString>
#include <functional>

namespace fb {

struct ServiceParams {
    QString server;   // empty or one character: local (embedded) engine
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// Receives each line of the service's verbose output.
using ServiceOutput = std::function<void(const QString& line)>;

class ServiceManager {
public:
    explicit ServiceManager(ServiceParams params);

    void backup(const QString& database, const QString& backupFile, const ServiceOutput& output = {});
    // replace: overwrite an existing database file; otherwise the file must not exist.
    void restore(const QString& backupFile, const QString& database, bool replace, const ServiceOutput& output = {});
    // Forced (synchronous) page writes of a database on or off.
    void setForcedWrites(const QString& database, bool on);

private:
    void run(const std::vector<unsigned char>& request, const ServiceOutput& output);
    ServiceParams params_;
};

} // namespace fb
