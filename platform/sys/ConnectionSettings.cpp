/*
 * Reads and writes ConnectionSettings through a SettingsStore, opening the store before the values
 * and closing it after them. Each overload taking a key name builds a store for that key and hands
 * it to the overload taking a store.
 */
#include "platform/sys/ConnectionSettings.h"

namespace sys {

bool loadConnectionSettings(SettingsStore& store, ConnectionSettings& settings)
{
    // The reset comes before the open, so a failed open returns empty strings and the default
    // timeout of 120.
    settings = ConnectionSettings();
    if (!store.open(SettingsStore::Access::Read))
        return false;
    settings.ServerName = store.readString(QString::fromLatin1(kServerNameValue));
    settings.UserName = store.readString(QString::fromLatin1(kUserNameValue));
    settings.Password = store.readString(QString::fromLatin1(kPasswordValue));
    settings.PathToBase = store.readString(QString::fromLatin1(kPathToBaseValue));
    bool isNumber = false;
    // Only a positive integer replaces the 120-second default: " 300 " gives 300, while "0", "-5",
    // "abc" or an empty value keep 120.
    const int timeout = store.readString(QString::fromLatin1(kSessionTimeoutValue)).trimmed().toInt(&isNumber);
    if (isNumber && timeout > 0)
        settings.SessionTimeoutSeconds = timeout;
    store.close();
    return true;
}

bool loadConnectionSettings(ConnectionSettings& settings, const QString& keyName)
{
    SettingsStore store(keyName);
    return loadConnectionSettings(store, settings);
}

bool saveConnectionSettings(SettingsStore& store, const ConnectionSettings& settings)
{
    if (!store.open(SettingsStore::Access::ReadWrite))
        return false;
    // The session timeout is not written. The store is closed whether or not writing succeeded,
    // and the result is what writeStrings answered.
    const bool written = store.writeStrings({
        {QString::fromLatin1(kServerNameValue), settings.ServerName},
        {QString::fromLatin1(kUserNameValue), settings.UserName},
        {QString::fromLatin1(kPasswordValue), settings.Password},
        {QString::fromLatin1(kPathToBaseValue), settings.PathToBase},
    });
    store.close();
    return written;
}

bool saveConnectionSettings(const ConnectionSettings& settings, const QString& keyName)
{
    SettingsStore store(keyName);
    return saveConnectionSettings(store, settings);
}

} // namespace sys
