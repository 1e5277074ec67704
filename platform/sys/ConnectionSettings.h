#pragma once
// The four connection values shared by the program and its tools, kept in
// the settings store under fixed value names. The password is held in memory
// as given and is never written to any log.

#include "platform/sys/SettingsStore.h"

#include <QString>

namespace sys {

struct ConnectionSettings {
    QString ServerName;
    QString UserName;
    QString Password;
    QString PathToBase;
    // How long a workstation may stay silent before the others count it as
    // gone and its object locks as free (value "SessionTimeout", seconds;
    // read only, never written by the connection dialog).
    int SessionTimeoutSeconds = 120;

    // A server name of two or more characters names a remote server; an
    // empty or one-character name means the local one.
    bool usesRemoteServer() const { return ServerName.size() >= 2; }

    friend bool operator==(const ConnectionSettings&, const ConnectionSettings&) = default;
};

inline constexpr char kServerNameValue[] = "ServerName";
inline constexpr char kUserNameValue[] = "UserName";
inline constexpr char kPasswordValue[] = "Password";
inline constexpr char kPathToBaseValue[] = "PathToBase";
inline constexpr char kSessionTimeoutValue[] = "SessionTimeout";

// Clears the four fields, then reads them from the key. False when the key
// cannot be opened; the fields stay empty then.
bool loadConnectionSettings(SettingsStore& store, ConnectionSettings& settings);
bool loadConnectionSettings(ConnectionSettings& settings,
                            const QString& keyName = QString::fromLatin1(kConnectionKey));

// Writes the four values together. False (nothing written) when the key
// cannot be opened for writing or written.
bool saveConnectionSettings(SettingsStore& store, const ConnectionSettings& settings);
bool saveConnectionSettings(const ConnectionSettings& settings,
                            const QString& keyName = QString::fromLatin1(kConnectionKey));

} // namespace sys
