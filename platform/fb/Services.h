#pragma once
// The services manager: backup and restore of a database file, on the local
// engine (empty server name) or on a server.

#include <QString>
#include <QStringList>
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

    // Online validation of a database; answers the lines of its report.
    QStringList validate(const QString& database);
    // Full shutdown that waits for nobody: it fails while any attachment exists.
    void shutdownFull(const QString& database);
    // Back to normal operation from any shutdown mode.
    void bringOnline(const QString& database);
    // The database files that have attachments, as the server names them.
    QStringList attachedDatabases();

    // True when the validation report names an error.
    static bool reportHasErrors(const QStringList& report);

private:
    void run(const std::vector<unsigned char>& request, const ServiceOutput& output);
    template <typename Fn> void withService(Fn&& fn);
    ServiceParams params_;
};

} // namespace fb
