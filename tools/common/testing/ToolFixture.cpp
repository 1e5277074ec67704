/*
 * Sets up a throwaway environment for tool tests. The constructor points the settings store at a
 * temporary folder through an environment variable. It copies the work database template into a
 * fresh, uniquely named folder and writes the connection and tool values that loadToolSettings
 * reads back. userParams takes its server, user and password from the same test-server
 * environment. The destructor removes the folder and puts the variable back exactly as it was.
 */
#include "tools/common/testing/ToolFixture.h"

#include "db/testing/TestDatabase.h"
#include "platform/sys/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace tools::testing {
namespace {

// Read, write and execute for owner, group and others.
const QFile::Permissions kOpenToAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

void writeValue(const char* key, const QString& name, const QString& value)
{
    sys::SettingsStore store{QString::fromLatin1(key)};
    // Each value opens the store anew; any failure throws, so a test never runs on half-written
    // settings.
    if (!store.open(sys::SettingsStore::Access::ReadWrite) || !store.writeString(name, value))
        throw std::runtime_error("cannot write test settings");
}

} // namespace

bool ToolFixture::serverAvailable()
{
    return db::testing::ServerConfig::fromEnvironment().available();
}

ToolFixture::ToolFixture(Mode mode, const QString& databaseFileName)
    : mode_(mode)
    , previousSettingsDir_(qgetenv(sys::kSettingsDirVariable))
    , hadSettingsDir_(qEnvironmentVariableIsSet(sys::kSettingsDirVariable))
{
    // settingsDir_ is constructed before the body runs, so its path already exists, and every
    // SettingsStore this process opens from here on uses it.
    qputenv(sys::kSettingsDirVariable, QFile::encodeName(settingsDir_.path()));
    // Id128 gives the UUID as 32 hex digits with no braces or dashes, which keeps the folder name
    // plain.
    folder_ = QDir::tempPath() + QStringLiteral("/tx-tool-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(folder_);
    // Server mode opens the folder to everyone so that the server's own system user can reach the
    // file; embedded mode keeps it to this user.
    QFile::setPermissions(folder_, mode == Mode::Server ? kOpenToAll : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    databasePath_ = folder_ + u'/' + databaseFileName;
    if (!QFile::copy(db::testing::templatePath(db::DatabaseKind::Work), databasePath_))
        throw std::runtime_error("cannot copy the work database template");
    // Read and write for everyone, with no execute bit.
    QFile::setPermissions(databasePath_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                             | QFile::ReadOther | QFile::WriteOther);

    const auto server = db::testing::ServerConfig::fromEnvironment();
    // An empty server name, which runsOnDatabaseServer treats as this machine.
    setConnectionValue(QString::fromLatin1(sys::kServerNameValue), {});
    setConnectionValue(QString::fromLatin1(sys::kUserNameValue), server.user);
    setConnectionValue(QString::fromLatin1(sys::kPasswordValue), server.password);
    setConnectionValue(QString::fromLatin1(sys::kPathToBaseValue), databasePath_);
    if (mode == Mode::Server) {
        setToolValue(QStringLiteral("Engine"), QStringLiteral("server"));
        setToolValue(QStringLiteral("ServerHost"), server.host);
    } else {
        setToolValue(QStringLiteral("Engine"), QStringLiteral("embedded"));
    }
    // The bundle path lies inside folder_, so the destructor removes the bundle too; its bundle
    // subfolder is not created here.
    setToolValue(QStringLiteral("BundleFile"), folder_ + QStringLiteral("/bundle/DB_VALUE.ZIP"));
}

ToolFixture::~ToolFixture()
{
    // settingsDir_ removes its own folder afterwards, when the members are destroyed.
    QDir(folder_).removeRecursively();
    if (hadSettingsDir_)
        qputenv(sys::kSettingsDirVariable, previousSettingsDir_);
    else
        qunsetenv(sys::kSettingsDirVariable);
}

void ToolFixture::setConnectionValue(const QString& name, const QString& value)
{
    writeValue(sys::kConnectionKey, name, value);
}

void ToolFixture::setToolValue(const QString& name, const QString& value)
{
    writeValue(kToolsKey, name, value);
}

fb::ConnectParams ToolFixture::userParams(const QString& path) const
{
    const auto server = db::testing::ServerConfig::fromEnvironment();
    fb::ConnectParams p;
    const QString file = path.isEmpty() ? databasePath_ : path;
    // Server mode uses the "host:path" form; embedded mode uses the bare file path.
    p.database = mode_ == Mode::Server ? server.host + u':' + file : file;
    p.user = server.user;
    p.password = server.password;
    return p;
}

QByteArray ToolFixture::contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Returns a SHA-256 of the bytes rather than the bytes themselves; an unreadable file gives an
    // empty array, which never equals a hash.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace tools::testing
