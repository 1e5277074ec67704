/*
 * Collects the .sql files of a schema directory and runs them, in file-name order, into a new
 * database file through the embedded engine. scriptsFor chooses the scripts for a kind from the
 * top directory plus its demo or transfer subdirectory. build runs every chosen script over one
 * attachment, then, for the Work kind only, attaches again to hash the executor passwords.
 * hashPlainPasswords can also be called on its own for any database with an EXECUTORS table.
 */
#include "db/builder/DatabaseBuilder.h"

#include "db/security/PasswordHash.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/Error.h"
#include "platform/fb/SqlScript.h"
#include "platform/fb/Statement.h"

#include <QDir>
#include <QFile>

#ifndef TX_SCHEMA_DIR
#define TX_SCHEMA_DIR ""
#endif

namespace db {

DatabaseBuilder::DatabaseBuilder(QString schemaDir) : schemaDir_(std::move(schemaDir)) {}

QString DatabaseBuilder::defaultSchemaDir()
{
    const QByteArray env = qgetenv("TX_SCHEMA_DIR");
    // A set, non-empty environment variable wins; otherwise the compiled default is used, which
    // may itself be empty.
    return env.isEmpty() ? QStringLiteral(TX_SCHEMA_DIR) : QString::fromLocal8Bit(env);
}

QStringList DatabaseBuilder::sqlFiles(const QString& subdir) const
{
    QDir dir(subdir.isEmpty() ? schemaDir_ : schemaDir_ + QLatin1Char('/') + subdir);
    QStringList files;
    // Only files, sorted by name, so file names fix the order the scripts run in; a missing
    // directory gives an empty list.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QStringList DatabaseBuilder::scriptsFor(DatabaseKind kind) const
{
    QStringList files = sqlFiles({});
    const QStringList demo = sqlFiles(QStringLiteral("demo"));
    switch (kind) {
    case DatabaseKind::Work:
        files << demo;
        break;
    case DatabaseKind::Empty:
        // Empty keeps from demo only the files whose names contain "reference", and none of the
        // other demo scripts.
        for (const QString& f : demo)
            if (QFileInfo(f).fileName().contains(QLatin1String("reference"))) files << f;
        break;
    case DatabaseKind::Transfer:
        files << sqlFiles(QStringLiteral("transfer"));
        break;
    }
    return files;
}

void DatabaseBuilder::build(DatabaseKind kind, const QString& path) const
{
    const QStringList scripts = scriptsFor(kind);
    // A wrong or empty schema directory is reported here rather than leaving a database that has
    // no schema.
    if (scripts.isEmpty())
        throw fb::Error(QStringLiteral("no schema scripts in %1").arg(schemaDir_));
    fb::ConnectParams params;
    params.database = path;
    {
        fb::Attachment att = fb::Attachment::create(params);
        for (const QString& file : scripts) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                throw fb::Error(QStringLiteral("cannot read %1").arg(file));
            fb::runScript(att, QString::fromUtf8(f.readAll()), QFileInfo(file).fileName());
        }
    }
    if (kind == DatabaseKind::Work)
        hashPlainPasswords(path);
}

void hashPlainPasswords(const QString& databasePath)
{
    fb::ConnectParams params;
    params.database = databasePath;
    fb::Attachment att = fb::Attachment::attach(params);
    fb::ScopedTransaction tr(att);
    const auto rows = fb::selectRows(tr, QStringLiteral("select CODE, PASSWORDS from EXECUTORS"));
    for (const QVariantList& row : rows) {
        const QString stored = row[1].toString();
        // Null passwords and values that already pass isPasswordHash are left as they are.
        if (row[1].isNull() || isPasswordHash(stored)) continue;
        fb::execute(tr, QStringLiteral("update EXECUTORS set PASSWORDS = :P where CODE = :C"),
                    {{QStringLiteral("P"), hashPassword(stored)}, {QStringLiteral("C"), row[0]}});
    }
    // One commit covers every update; a failure before it leaves every password unchanged.
    tr.commit();
}

} // namespace db
