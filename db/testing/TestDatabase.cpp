/*
 * Makes throwaway copies of the generated database files for tests. A copy goes either into a
 * private temporary folder for local attachment or into a folder open to all, where a Firebird
 * server can reach it. The file also creates and drops server logins around a test. File locations
 * and server credentials come from environment variables, with a folder fixed at build time as the
 * fallback.
 */
#include "db/testing/TestDatabase.h"

#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace db::testing {
namespace {

QString fileNameOf(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Work: return QStringLiteral("Zov_Data.fdb");
    case DatabaseKind::Empty: return QStringLiteral("empty.fdb");
    case DatabaseKind::Transfer: return QStringLiteral("clear.fdb");
    }
    // Reached only for a value outside the three kinds.
    return {};
}

void copyTemplate(DatabaseKind kind, const QString& to)
{
    const QString from = templatePath(kind);
    if (!QFile::exists(from))
        throw std::runtime_error(("test database template missing: " + from).toStdString());
    // QFile::copy refuses to overwrite, so each copy needs a fresh target path. The copy is then
    // opened to every user, so a server process of another account can write it.
    if (!QFile::copy(from, to))
        throw std::runtime_error(("cannot copy test database to " + to).toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                  | QFile::ReadOther | QFile::WriteOther);
}

} // namespace

QString databaseDir()
{
    const QByteArray env = qgetenv("TX_DB_DIR");
    // An empty or unset TX_DB_DIR falls back to the folder fixed at build time.
    return env.isEmpty() ? QStringLiteral(TX_DB_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

QString templatePath(DatabaseKind kind)
{
    return databaseDir() + QLatin1Char('/') + fileNameOf(kind);
}

TestDatabase::TestDatabase(DatabaseKind kind)
    : dir_(std::make_unique<QTemporaryDir>())
{
    // The temporary folder and the copy in it are removed when dir_ goes with the object.
    if (!dir_->isValid())
        throw std::runtime_error("cannot create a temporary folder");
    path_ = dir_->filePath(QStringLiteral("test.fdb"));
    copyTemplate(kind, path_);
}

TestDatabase::~TestDatabase() = default;

fb::ConnectParams TestDatabase::params() const
{
    fb::ConnectParams p;
    // Only the path is set, so the attachment is local, with no server or credentials.
    p.database = path_;
    return p;
}

ServerConfig ServerConfig::fromEnvironment()
{
    ServerConfig c;
    c.host = QString::fromLocal8Bit(qgetenv("TX_TEST_FB_SERVER"));
    c.user = QString::fromLocal8Bit(qgetenv("TX_TEST_FB_USER"));
    c.password = QString::fromLocal8Bit(qgetenv("TX_TEST_FB_PASSWORD"));
    // Only the user has a default; an unset password stays empty.
    if (c.user.isEmpty()) c.user = QStringLiteral("SYSDBA");
    return c;
}

ServerTestDatabase::ServerTestDatabase(DatabaseKind kind)
    : server_(ServerConfig::fromEnvironment())
{
    if (!server_.available())
        throw std::runtime_error("no Firebird server configured (TX_TEST_FB_SERVER)");
    // The server runs as its own system user: the folder and the file must be
    // open to it.
    dir_ = QDir::tempPath() + QStringLiteral("/tx-server-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(dir_);
    QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                    | QFile::ExeOther);
    path_ = dir_ + QStringLiteral("/test.fdb");
    copyTemplate(kind, path_);
}

ServerTestDatabase::~ServerTestDatabase()
{
    QDir(dir_).removeRecursively();
}

fb::ConnectParams ServerTestDatabase::params() const
{
    fb::ConnectParams p;
    p.database = server_.host + QLatin1Char(':') + path_;
    p.user = server_.user;
    p.password = server_.password;
    return p;
}

ServerLogin::ServerLogin(const ServerTestDatabase& database, const QString& stem) : database_(database)
{
    // Unique per run, so that tests of parallel runs never share a login.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    user_ = stem.toUpper() + QStringLiteral("_") + tag;
    password_ = tag.toLower().left(8);
    fb::Attachment admin = database_.attach();
    fb::ScopedTransaction tr(admin);
    // Names and passwords are made here from letters and digits only.
    fb::execute(tr, QStringLiteral("create user %1 password '%2'").arg(user_, password_));
    tr.commit();
}

ServerLogin::~ServerLogin()
{
    // Errors are swallowed because a destructor is implicitly noexcept: an exception escaping it
    // would end the whole test run.
    try {
        fb::Attachment admin = database_.attach();
        fb::ScopedTransaction tr(admin);
        fb::execute(tr, QStringLiteral("drop user %1").arg(user_));
        tr.commit();
    } catch (const std::exception&) {
        // A login left behind is harmless; the next run makes new names.
    }
}

} // namespace db::testing
