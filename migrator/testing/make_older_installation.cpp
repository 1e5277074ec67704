// make_older_installation FOLDER OBJECTS [SEED]
// Writes an older installation with OBJECTS random objects into FOLDER
// (tarvex.gdb and arc/tarvex_arc.gdb), for trying the migrator by hand.

#include "migrator/testing/LegacyInstallation.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = args.size() >= 2;
    const int objects = ok ? args.at(1).toInt(&ok) : 0;
    if (!ok || objects < 0) {
        std::fputs("usage: make_older_installation FOLDER OBJECTS [SEED]\n", stderr);
        return 2;
    }
    try {
        migrator::testing::LegacyInstallation older(args.at(0));
        migrator::testing::GeneratorOptions options;
        options.objects = objects;
        options.seed = args.size() > 2 ? args.at(2).toUInt() : 1;
        migrator::testing::generateInstallation(older, migrator::testing::dictionaryCodesOfEmptyDatabase(), options);
        older.close();
        std::printf("%s\n", qPrintable(older.mainPath()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
