/*
 * Reads the older installation's connection and administrator password from the legacy settings
 * key, and derives from three inputs every file name a migration uses.
 */
#include "migrator/run/MigrationSettings.h"

#include "tools/common/RunLog.h"

#include <QDir>
#include <QFileInfo>

namespace migrator {

bool loadOlderSettings(OlderSettings& settings)
{
    // A failed connection load returns false before the password is touched, leaving adminPassword
    // as the caller had it.
    sys::SettingsStore store(QString::fromLatin1(sys::kLegacyConnectionKey));
    if (!sys::loadConnectionSettings(store, settings.connection))
        return false;
    // The older key's own Password value is not the administrator's.
    settings.connection.Password.clear();
    // If the key cannot be reopened for reading, adminPassword keeps whatever it held; when that
    // is empty, the built-in default below is used.
    if (store.open(sys::SettingsStore::Access::Read)) {
        settings.adminPassword = store.readString(QString::fromLatin1(kAdminPasswordValue));
        store.close();
    }
    if (settings.adminPassword.isEmpty())
        settings.adminPassword = QString::fromLatin1(kDefaultAdminPassword);
    return true;
}

bool MigrationPaths::olderIsBackup() const
{
    return olderMain.endsWith(QStringLiteral(".fbk"), Qt::CaseInsensitive);
}

MigrationPaths MigrationPaths::derive(const QString& olderMain, const QString& current, const QString& migratorFolder)
{
    MigrationPaths p;
    p.olderMain = olderMain;
    const QDir olderDir = QFileInfo(olderMain).dir();
    // The archive takes the main file's form, e.g. C:/old/main.fbk gives
    // C:/old/arc/tarvex_arc.fbk; olderIsBackup reads p.olderMain, so that must be set first.
    p.olderArchive = olderDir.filePath(p.olderIsBackup() ? QStringLiteral("arc/tarvex_arc.fbk")
                                                         : QStringLiteral("arc/tarvex_arc.gdb"));
    p.current = current;
    const QDir currentDir = QFileInfo(current).dir();
    p.safetyCopy = currentDir.filePath(QStringLiteral("zov_data.bkp"));
    p.newDatabase = currentDir.filePath(QStringLiteral("ZOV_UPD.FDB"));
    const QDir own(migratorFolder);
    p.emptyDatabase = own.filePath(QStringLiteral("DATA/Zov_Data.fdb"));
    p.runLog = tools::runLogPath(migratorFolder, QStringLiteral("ERROR_UPD.LOG"));
    return p;
}

} // namespace migrator
