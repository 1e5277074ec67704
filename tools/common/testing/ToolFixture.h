#pragma once
// A work database in a folder of its own, with the connection settings and
// the tools' settings pointing at it, for tests of the tools. In server mode
// the folder is open to the server's system user and the tools are told to
// use the test server; in embedded mode the tools use this process's engine.

#include "platform/fb/Attachment.h"
#include "tools/common/ToolSettings.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tools::testing {

class ToolFixture {
public:
    enum class Mode { Embedded, Server };

    explicit ToolFixture(Mode mode, const QString& databaseFileName = QStringLiteral("Zov_Data.fdb"));
    ~ToolFixture();
    ToolFixture(const ToolFixture&) = delete;
    ToolFixture& operator=(const ToolFixture&) = delete;

    static bool serverAvailable();

    Mode mode() const { return mode_; }
    const QString& folder() const { return folder_; }
    const QString& databasePath() const { return databasePath_; }
    QString settingsFolder() const { return settingsDir_.path(); }

    void setConnectionValue(const QString& name, const QString& value);
    void setToolValue(const QString& name, const QString& value);
    ToolSettings settings() const { return loadToolSettings(); }

    // How a user of the database attaches (through the server in server mode).
    fb::ConnectParams userParams(const QString& path = {}) const;

    // The byte contents of a file, to show it untouched.
    static QByteArray contents(const QString& path);

private:
    Mode mode_;
    QTemporaryDir settingsDir_;
    QString folder_;
    QString databasePath_;
    QByteArray previousSettingsDir_;
    bool hadSettingsDir_;
};

} // namespace tools::testing
