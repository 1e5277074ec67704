#include "platform/widgets/UkrainianTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace widgets {

bool installUkrainianTranslations(QCoreApplication& application)
{
    const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
    // The translator lives as long as the application that owns it.
    auto* translator = new QTranslator(&application);
    // "qt_uk" loads the catalogues of every Qt module the distribution ships for Ukrainian.
    if (!translator->load(ukrainian, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace widgets
