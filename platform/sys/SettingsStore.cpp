/*
 * Keeps one local-machine registry key in one of two places: the Windows registry through
 * QSettings, or an INI file whose section is named by the full key. SettingsFolders decides where
 * files are written and looked for. Impl holds the open state, the chosen path and the document
 * read at open time. open must come before any read or write. Reads come from the document in
 * memory, and each write saves an updated copy that replaces it only after the save succeeds.
 */
#include "platform/sys/SettingsStore.h"

#include "platform/sys/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace sys {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Whether the folder could be written, without creating it: a missing
// folder counts when its nearest existing parent is a writable folder.
bool folderIsWritable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Walks up to the nearest existing ancestor. For "/etc/xdg/tarvex" with only "/etc/xdg"
    // present, the answer is whether "/etc/xdg" is a writable folder. Reaching the root without
    // finding one answers false.
    QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    return info.isDir() && info.isWritable();
}

} // namespace

SettingsFolders SettingsFolders::resolve(const QString& environmentFolder, const QString& systemFolder,
                                         const QString& userFolder)
{
    if (!environmentFolder.isEmpty())
        return {environmentFolder, {environmentFolder}};
    if (folderIsWritable(systemFolder))
        return {systemFolder, {systemFolder}};
    return {userFolder, {userFolder, systemFolder}};
}

SettingsFolders SettingsFolders::current()
{
    return resolve(qEnvironmentVariable(kSettingsDirVariable), systemFolder(), userFolder());
}

QString SettingsFolders::systemFolder()
{
    return QStringLiteral("/etc/xdg/tarvex");
}

QString SettingsFolders::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tarvex");
}

struct SettingsStore::Impl {
    QString keyName;
    bool useFolders = true;
    SettingsFolders folders;
    bool open = false;
    Access access = Access::Read;
    QString path;  // the file read, and written for ReadWrite
    IniFile ini;
#ifdef Q_OS_WIN
    std::unique_ptr<QSettings> registry;
#endif

    QString fileIn(const QString& folder) const
    {
        return QDir(folder).filePath(fileNameForKey(keyName));
    }

    bool openFile(Access mode)
    {
        if (mode == Access::ReadWrite) {
            if (folders.writeFolder.isEmpty() || !QDir().mkpath(folders.writeFolder))
                return false;
            path = fileIn(folders.writeFolder);
        } else {
            // Reading starts from the first read folder (the write folder when the list is empty).
            // It moves to the first folder whose file exists, so a key with no file anywhere opens
            // empty from the first folder.
            path = fileIn(folders.readFolders.value(0, folders.writeFolder));
            for (const QString& folder : folders.readFolders) {
                if (QFileInfo::exists(fileIn(folder))) {
                    path = fileIn(folder);
                    break;
                }
            }
        }
        if (QFileInfo(path).isDir())
            return false;
        if (mode == Access::ReadWrite && !QFileInfo::exists(path)) {
            // A user-folder key starts from what the system folder holds.
            for (const QString& folder : folders.readFolders) {
                // The system file is loaded while path still names the user file, so the first
                // write creates the user's own file holding the copied values.
                if (folder != folders.writeFolder && QFileInfo(fileIn(folder)).isFile())
                    return ini.load(fileIn(folder));
            }
        }
        return ini.load(path);
    }

    bool writeFile(const QList<QPair<QString, QString>>& values)
    {
        // Works on a copy: a rejected name or a failed save leaves the document in memory as it
        // was. The save writes every value at once.
        IniFile updated = ini;
        for (const auto& [name, value] : values) {
            // The full key name is the section, for example
            // "SOFTWARE\Microsoft\Windows\CurrentVersion\KRN_ZOV". A key name with ']' or edge
            // blanks makes every write answer false.
            if (!updated.setValue(keyName, name, value))
                return false;
        }
        if (!updated.save(path, kOwnerOnly))
            return false;
        ini = updated;
        return true;
    }
};

SettingsStore::SettingsStore(QString keyName)
    : d(std::make_unique<Impl>())
{
    d->keyName = std::move(keyName);
#ifdef Q_OS_WIN
    // On Windows, files are used only when TX_SETTINGS_DIR is set; otherwise the key lives in the
    // registry.
    d->useFolders = !qEnvironmentVariableIsEmpty(kSettingsDirVariable);
#endif
    if (d->useFolders)
        d->folders = SettingsFolders::current();
}

SettingsStore::SettingsStore(QString keyName, SettingsFolders folders)
    : d(std::make_unique<Impl>())
{
    d->keyName = std::move(keyName);
    d->folders = std::move(folders);
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::open(Access access)
{
    // Reopening drops whatever was read before.
    close();
    d->access = access;
#ifdef Q_OS_WIN
    if (!d->useFolders) {
        d->registry = std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\") + d->keyName,
                                                  QSettings::NativeFormat);
        d->path = d->registry->fileName();
        // Read needs only a status without error; ReadWrite also needs the key to be writable.
        d->open = d->registry->status() == QSettings::NoError
            && (access == Access::Read || d->registry->isWritable());
        if (!d->open)
            d->registry.reset();
        return d->open;
    }
#endif
    d->open = d->openFile(access);
    if (!d->open)
        d->ini = IniFile();
    return d->open;
}

bool SettingsStore::isOpen() const
{
    return d->open;
}

void SettingsStore::close()
{
    d->open = false;
    d->ini = IniFile();
#ifdef Q_OS_WIN
    d->registry.reset();
#endif
}

QString SettingsStore::readString(const QString& valueName) const
{
    if (!d->open)
        return {};
#ifdef Q_OS_WIN
    if (d->registry)
        return d->registry->value(valueName).toString();
#endif
    return d->ini.value(d->keyName, valueName);
}

bool SettingsStore::writeString(const QString& valueName, const QString& value)
{
    return writeStrings({{valueName, value}});
}

bool SettingsStore::writeStrings(const QList<QPair<QString, QString>>& values)
{
    if (!d->open || d->access != Access::ReadWrite)
        return false;
    // Line breaks are checked before anything is written, for the registry and the file alike, so
    // a rejected list writes none of its values.
    for (const auto& entry : values) {
        if (entry.second.contains(u'\n') || entry.second.contains(u'\r'))
            return false;
    }
#ifdef Q_OS_WIN
    if (d->registry) {
        for (const auto& [name, value] : values)
            d->registry->setValue(name, value);
        d->registry->sync();
        return d->registry->status() == QSettings::NoError;
    }
#endif
    return d->writeFile(values);
}

QString SettingsStore::keyName() const
{
    return d->keyName;
}

QString SettingsStore::location() const
{
    return d->path;
}

QString SettingsStore::fileNameForKey(const QString& keyName)
{
    // Either kind of separator ends the name. "...\KRN_ZOV" gives "KRN_ZOV.ini"; an empty key, or
    // one ending in a separator, gives "settings.ini".
    QString last = keyName.section(u'\\', -1).section(u'/', -1).trimmed();
    if (last.isEmpty())
        last = QStringLiteral("settings");
    return last + QStringLiteral(".ini");
}

} // namespace sys
