// make_databases DIR [SCHEMA_DIR]
// Writes DIR/Zov_Data.fdb (demo work database), DIR/empty.fdb (schema and
// reference base) and DIR/clear.fdb (transfer template), replacing old files.

#include "db/builder/DatabaseBuilder.h"
#include "platform/fb/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

// Builds the three database files into DIR, creating DIR when needed, from SCHEMA_DIR or else the
// default schema directory. Each file is built as NAME.tmp and only then renamed over the old one,
// so a failed build leaves the previous file in place; a stale temp file is removed first because
// build needs a file that does not exist. The first failure stops the run and returns 1, bad usage
// returns 2, success 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: make_databases DIR [SCHEMA_DIR]\n";
        return 2;
    }
    const QDir dir(args[1]);
    if (!QDir().mkpath(dir.absolutePath())) {
        err << "cannot create " << dir.absolutePath() << "\n";
        return 1;
    }
    const db::DatabaseBuilder builder(args.size() > 2 ? args[2] : db::DatabaseBuilder::defaultSchemaDir());
    const std::pair<const char*, db::DatabaseKind> targets[] = {
        {"Zov_Data.fdb", db::DatabaseKind::Work},
        {"empty.fdb", db::DatabaseKind::Empty},
        {"clear.fdb", db::DatabaseKind::Transfer},
    };
    try {
        for (const auto& [name, kind] : targets) {
            const QString path = dir.absoluteFilePath(QString::fromLatin1(name));
            const QString temp = path + QStringLiteral(".tmp");
            QFile::remove(temp);
            builder.build(kind, temp);
            QFile::remove(path);
            if (!QFile::rename(temp, path)) {
                err << "cannot write " << path << "\n";
                return 1;
            }
        }
    } catch (const fb::Error& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
