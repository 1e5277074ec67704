#pragma once
// The store that stands in for a registry key of the local machine.
//
// On Windows it is the real key under HKEY_LOCAL_MACHINE. Elsewhere each key
// is one INI file named after the key's last part ("KRN_ZOV.ini"), in a
// system-wide folder. The variable TX_SETTINGS_DIR names another folder (on
// every platform), which keeps tests and several installations apart.
//
// The files may hold the connection password: they are written readable and
// writable by their owner only, every time.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace sys {

// The key of the connection settings shared by the program and its tools,
// and the key an older installation left behind.
inline constexpr char kConnectionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\KRN_ZOV";
inline constexpr char kLegacyConnectionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\TARVEX";

// Environment variable that moves every settings file into one folder.
inline constexpr char kSettingsDirVariable[] = "TX_SETTINGS_DIR";

// Where key files are written and in which order they are looked for.
struct SettingsFolders {
    QString writeFolder;
    QStringList readFolders;

    // TX_SETTINGS_DIR when set; otherwise the system folder when it can be
    // created and written; otherwise the user's own folder, reading the
    // system folder's file as long as the user has none of their own.
    static SettingsFolders resolve(const QString& environmentFolder, const QString& systemFolder,
                                   const QString& userFolder);
    static SettingsFolders current();

    static QString systemFolder();  // /etc/xdg/tarvex
    static QString userFolder();    // <user config>/tarvex
};

class SettingsStore {
public:
    enum class Access { Read, ReadWrite };

    explicit SettingsStore(QString keyName = QString::fromLatin1(kConnectionKey));
    // Files in the given folders, whatever the platform and the environment.
    SettingsStore(QString keyName, SettingsFolders folders);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens the key, as the registry does creating it when missing: a key
    // without a file opens empty. False when it cannot be opened (the file
    // is unreadable, or for ReadWrite the folder cannot be made).
    bool open(Access access);
    bool isOpen() const;
    void close();

    // A value that is missing reads as empty text.
    QString readString(const QString& valueName) const;

    // Each call writes the key at once. False when the key is not open for
    // writing, when it cannot be written, or for a value with a line break.
    bool writeString(const QString& valueName, const QString& value);
    bool writeStrings(const QList<QPair<QString, QString>>& values);

    QString keyName() const;
    // The file (or registry path) behind the key, for messages.
    QString location() const;

    // File name used for a key: its last part plus ".ini".
    static QString fileNameForKey(const QString& keyName);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sys
