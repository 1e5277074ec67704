#pragma once
// Where the migration finds the two installations.
//
// The current installation is the connection key shared by the program and
// its tools (KRN_ZOV); the older one is the key the older installation left
// (TARVEX), of which only ServerName, UserName and PathToBase are read. The
// older databases are opened with the older installation's administrator
// password, which is the value AdminPassword of the TARVEX key, "quillnest"
// (the older program's built-in one) when that value is missing or empty.

#include "platform/sys/ConnectionSettings.h"

#include <QString>

namespace migrator {

inline constexpr char kAdminPasswordValue[] = "AdminPassword";
inline constexpr char kDefaultAdminPassword[] = "quillnest";

struct OlderSettings {
    sys::ConnectionSettings connection;
    QString adminPassword;
};

// False when the key cannot be opened.
bool loadOlderSettings(OlderSettings& settings);

// File names the migration derives.
struct MigrationPaths {
    QString olderMain;      // the older main database, or its backup (.fbk)
    QString olderArchive;   // arc/tarvex_arc.gdb beside it (arc/tarvex_arc.fbk for a backup)
    QString current;        // the work database
    QString safetyCopy;     // zov_data.bkp beside the work database
    QString newDatabase;    // built beside the work database, renamed into place at the end
    QString emptyDatabase;  // DATA/Zov_Data.fdb in the migrator's folder
    QString runLog;         // ERROR_UPD.LOG in the migrator's folder

    bool olderIsBackup() const;
    static MigrationPaths derive(const QString& olderMain, const QString& current, const QString& migratorFolder);
};

} // namespace migrator
