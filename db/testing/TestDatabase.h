#pragma once
// Fresh databases for tests. Each TestDatabase is a private copy of one of the
// files built from db/schema, in its own temporary folder, removed afterwards.
// ServerTestDatabase places the copy where the Firebird server of the test
// run can open it and attaches through that server (several attachments from
// one or several processes); it skips the test when no server is configured.

#include "db/builder/DatabaseBuilder.h"
#include "platform/fb/Attachment.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace db::testing {

// Folder with the generated database files (TX_DB_DIR of the test run).
QString databaseDir();
QString templatePath(DatabaseKind kind);

class TestDatabase {
public:
    explicit TestDatabase(DatabaseKind kind = DatabaseKind::Work);
    ~TestDatabase();

    const QString& path() const { return path_; }
    QString folder() const { return dir_->path(); }
    fb::ConnectParams params() const;
    fb::Attachment attach() const { return fb::Attachment::attach(params()); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

struct ServerConfig {
    QString host, user, password;
    bool available() const { return !host.isEmpty(); }
    static ServerConfig fromEnvironment(); // TX_TEST_FB_SERVER, TX_TEST_FB_USER, TX_TEST_FB_PASSWORD
};

class ServerTestDatabase {
public:
    explicit ServerTestDatabase(DatabaseKind kind = DatabaseKind::Work);
    ~ServerTestDatabase();

    static bool serverAvailable() { return ServerConfig::fromEnvironment().available(); }
    const QString& path() const { return path_; }
    const ServerConfig& server() const { return server_; }
    fb::ConnectParams params() const; // "host:path" with the server's credentials
    fb::Attachment attach() const { return fb::Attachment::attach(params()); }

private:
    ServerConfig server_;
    QString dir_;
    QString path_;
};

// An ordinary (non-administrator) login of the test server, created through
// an administrator's attachment and dropped again when the object dies.
class ServerLogin {
public:
    ServerLogin(const ServerTestDatabase& database, const QString& stem);
    ~ServerLogin();
    ServerLogin(const ServerLogin&) = delete;
    ServerLogin& operator=(const ServerLogin&) = delete;

    const QString& user() const { return user_; }
    const QString& password() const { return password_; }

private:
    const ServerTestDatabase& database_;
    QString user_, password_;
};

} // namespace db::testing
