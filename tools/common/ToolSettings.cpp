/*
 * Resolves the settings a tool runs with. loadToolSettings first fills the stored connection
 * values, then lays the tools' own engine, server host and bundle file over them from the tools'
 * key, and fills an empty host or bundle with a default. user and password let ISC_USER and
 * ISC_PASSWORD take the place of the stored credentials.
 */
#include "tools/common/ToolSettings.h"

#include "platform/sys/SettingsStore.h"

#include <QDir>

namespace tools {
namespace {

QString environment(const char* name)
{
    // qgetenv gives an empty array for an unset variable, so an unset and an empty variable both
    // fall back to the stored value.
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

QString ToolSettings::user() const
{
    const QString fromEnvironment = environment("ISC_USER");
    return fromEnvironment.isEmpty() ? connection.UserName : fromEnvironment;
}

QString ToolSettings::password() const
{
    const QString fromEnvironment = environment("ISC_PASSWORD");
    return fromEnvironment.isEmpty() ? connection.Password : fromEnvironment;
}

QString ToolSettings::defaultBundleFile()
{
    return QDir::home().filePath(QStringLiteral("DB_VALUE.ZIP"));
}

bool runsOnDatabaseServer(const QString& serverName)
{
    // Only the length counts, so "" or "." means this machine and "DB" names another one.
    return serverName.size() < 2;
}

EngineMode engineModeFromText(const QString& text)
{
    // Case and surrounding spaces are ignored, so " Server " gives Server; any other text, the
    // empty string included, gives Automatic.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("server")) return EngineMode::Server;
    if (t == QLatin1String("embedded")) return EngineMode::Embedded;
    return EngineMode::Automatic;
}

ToolSettings loadToolSettings()
{
    ToolSettings s;
    sys::loadConnectionSettings(s.connection);

    sys::SettingsStore store{QString::fromLatin1(kToolsKey)};
    // When the key cannot be opened, the engine stays Automatic and both paths stay empty, so the
    // defaults below take effect.
    if (store.open(sys::SettingsStore::Access::Read)) {
        s.engine = engineModeFromText(store.readString(QStringLiteral("Engine")));
        s.serverHost = store.readString(QStringLiteral("ServerHost")).trimmed();
        s.bundleFile = store.readString(QStringLiteral("BundleFile")).trimmed();
    }
    // Also covers a stored value made only of spaces, since it was trimmed above.
    if (s.serverHost.isEmpty()) s.serverHost = QStringLiteral("localhost");
    if (s.bundleFile.isEmpty()) s.bundleFile = ToolSettings::defaultBundleFile();
    return s;
}

} // namespace tools
