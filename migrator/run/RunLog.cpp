/*
 * Turns the collected entries into file lines and writes them as UTF-8 through QSaveFile, which
 * replaces the file only when commit succeeds.
 */
#include "migrator/run/RunLog.h"

#include <QSaveFile>

namespace migrator {

QStringList RunLog::lines() const
{
    QStringList out;
    for (const QString& entry : entries_) {
        QString text = entry;
        // An entry "a" CR LF "b" CR LF yields two lines, a and b, with no trailing empty one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        out << text.split(QLatin1Char('\n'));
    }
    return out;
}

bool RunLog::write(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines())
        file.write((line + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

} // namespace migrator
