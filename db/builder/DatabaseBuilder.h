#pragma once
// Builds the database files of the system from the SQL scripts of db/schema:
//   Work       - the demo work database: schema, reference base, sample
//                directories and executors, no objects;
//   Empty      - schema and reference base only (shipped with the tools);
//   Transfer   - schema plus TABLE_ADDRESS, no rows (the transfer template).

#include <QString>
#include <QStringList>

namespace db {

enum class DatabaseKind { Work, Empty, Transfer };

class DatabaseBuilder {
public:
    explicit DatabaseBuilder(QString schemaDir);

    // The scripts that make a database of the given kind, in order.
    QStringList scriptsFor(DatabaseKind kind) const;

    // Creates the file (which must not exist) through the embedded engine.
    void build(DatabaseKind kind, const QString& path) const;

    // Where the schema scripts live when nothing else is said.
    static QString defaultSchemaDir();

private:
    QStringList sqlFiles(const QString& subdir) const;
    QString schemaDir_;
};

// Replaces every plain-text executor password with its salted hash.
void hashPlainPasswords(const QString& databasePath);

} // namespace db
