#pragma once
// What a maintenance tool reads at the start of every run: the four
// connection values that the main program writes, and the tools' own
// settings (where the bundle goes, which engine holds the database). The
// tools never write either key.

#include "platform/sys/ConnectionSettings.h"

#include <QString>
#include <optional>

namespace tools {

// The key of the tools' own values, a neighbour of the connection key.
inline constexpr char kToolsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\KRN_ZOV_TOOLS";

// Which engine holds the work database on this machine.
enum class EngineMode {
    Automatic,  // the local server when its services manager answers, else the embedded engine
    Server,     // always the server: an unreachable server is an error
    Embedded,   // a single workstation without a server
};

struct ToolSettings {
    sys::ConnectionSettings connection;
    EngineMode engine = EngineMode::Automatic;
    QString serverHost;  // where this machine's server listens ("localhost")
    QString bundleFile;  // the one file the bundler writes

    // Credentials for the database: ISC_USER and ISC_PASSWORD when set, as for
    // the engine's own utilities, else the stored values.
    QString user() const;
    QString password() const;

    static QString defaultBundleFile();  // DB_VALUE.ZIP in the user's home folder
};

// A server name of two or more characters names another machine; empty or
// one character means this one.
bool runsOnDatabaseServer(const QString& serverName);

// Reads both keys; missing values take their defaults. Never fails: a key
// that cannot be opened reads as empty.
ToolSettings loadToolSettings();

EngineMode engineModeFromText(const QString& text);

} // namespace tools
