/*
 * Loads and saves DefaultSettings in an INI file with the sections "Options" and "OptionsView".
 * The constructor fixes the file's path once, and load() and save() both use it. load() reads each
 * key and falls back to the struct's default when a key is missing or unreadable. save() merges
 * the keys into whatever the file already holds. Dates are written in ISO form and numbers in this
 * object's locale; the parse helpers also accept older forms.
 */
#include "platform/sys/DefaultSettings.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace sys {

namespace {

const QString kOptions = QString::fromLatin1(kOptionsSection);
const QString kView = QString::fromLatin1(kOptionsViewSection);

int readInt(const IniFile& ini, const QString& section, const char* key, int fallback)
{
    bool ok = false;
    const int value = ini.value(section, QString::fromLatin1(key)).trimmed().toInt(&ok);
    // A missing key or non-integer text gives the fallback: "abc" with fallback 1 answers 1.
    return ok ? value : fallback;
}

bool readBool(const IniFile& ini, const QString& section, const char* key, bool fallback)
{
    // Any nonzero integer reads as true ("2" gives true); unreadable text gives the fallback.
    return readInt(ini, section, key, fallback ? 1 : 0) != 0;
}

// The locale's short date format with the year in four digits, so that a
// date written today reads back as the same date.
QString fourDigitYearFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A "dd.MM.yy" format becomes "dd.MM.yyyy"; a format that already has "yyyy" stays as it is.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

DefaultSettingsFile::DefaultSettingsFile(const QString& path, const QLocale& locale)
    : m_locale(locale)
{
    // Three cases: an empty path gives the default path; a bare name such as "x.ini" is placed in
    // the default folder; anything with a slash or backslash is used as given.
    if (path.isEmpty())
        m_path = defaultPath();
    else if (!path.contains(u'/') && !path.contains(u'\\'))
        m_path = QDir(defaultFolder()).filePath(path);
    else
        m_path = path;
}

QString DefaultSettingsFile::defaultFolder()
{
    // A non-empty environment variable wins over the user's configuration folder.
    const QString fromEnvironment = qEnvironmentVariable(kSettingsDirVariable);
    return fromEnvironment.isEmpty() ? SettingsFolders::userFolder() : fromEnvironment;
}

QString DefaultSettingsFile::defaultPath()
{
    return QDir(defaultFolder()).filePath(QString::fromLatin1(kDefaultSettingsFileName));
}

DefaultSettings DefaultSettingsFile::load() const
{
    const DefaultSettings defaults;
    DefaultSettings s;
    IniFile ini;
    // A file that cannot be loaded gives every value its default, because s is still
    // default-constructed here.
    if (!ini.load(m_path))
        return s;

    s.InExcel = readInt(ini, kOptions, "InExcel", defaults.InExcel);
    s.NeedSum = readInt(ini, kOptions, "NeedSum", defaults.NeedSum);
    s.NeedSum_Build = readInt(ini, kOptions, "NeedSum_Build", defaults.NeedSum_Build);
    s.EditAddress = readInt(ini, kOptions, "EditAddress", defaults.EditAddress);
    // IndexBMR is read with this object's number rules; unreadable text keeps 1.0.
    if (!parseNumber(ini.value(kOptions, QStringLiteral("IndexBMR")), s.IndexBMR))
        s.IndexBMR = defaults.IndexBMR;
    s.DublicateAddress = readInt(ini, kOptions, "DublicateAddress", defaults.DublicateAddress);

    s.ViewExecutor = readBool(ini, kView, "ViewExecutor", defaults.ViewExecutor);
    s.ViewByDate = readBool(ini, kView, "ViewByDate", defaults.ViewByDate);
    const QDate date1 = parseDate(ini.value(kView, QStringLiteral("ViewDate1")));
    const QDate date2 = parseDate(ini.value(kView, QStringLiteral("ViewDate2")));
    // An empty or unreadable date keeps the default, today's date.
    s.ViewDate1 = date1.isValid() ? date1 : defaults.ViewDate1;
    s.ViewDate2 = date2.isValid() ? date2 : defaults.ViewDate2;
    s.USE_TYPE_NAME = readInt(ini, kView, "USE_TYPE_NAME", defaults.USE_TYPE_NAME);
    if (!parseNumber(ini.value(kView, QStringLiteral("LastActiveViewObject")), s.LastActiveViewObject))
        s.LastActiveViewObject = defaults.LastActiveViewObject;
    return s;
}

bool DefaultSettingsFile::save(const DefaultSettings& s, QString* error) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // The message is written only when the caller passed a pointer for it.
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    IniFile ini;
    ini.load(m_path);  // keys that other versions wrote are kept

    const auto put = [&ini](const QString& section, const char* key, const QString& value) {
        ini.setValue(section, QString::fromLatin1(key), value);
    };
    // Booleans are written as "1" or "0", which readBool reads back.
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };

    put(kView, "ViewByDate", flag(s.ViewByDate));
    put(kView, "ViewExecutor", flag(s.ViewExecutor));
    put(kView, "ViewDate1", formatDate(s.ViewDate1));
    put(kView, "ViewDate2", formatDate(s.ViewDate2));
    put(kView, "LastActiveViewObject", formatNumber(s.LastActiveViewObject));
    put(kView, "USE_TYPE_NAME", QString::number(s.USE_TYPE_NAME));
    put(kOptions, "InExcel", QString::number(s.InExcel));
    put(kOptions, "NeedSum", QString::number(s.NeedSum));
    put(kOptions, "NeedSum_Build", QString::number(s.NeedSum_Build));
    put(kOptions, "EditAddress", QString::number(s.EditAddress));
    put(kOptions, "DublicateAddress", QString::number(s.DublicateAddress));
    put(kOptions, "IndexBMR", formatNumber(s.IndexBMR));
    // The answer of the whole save is the INI file's own save result.
    return ini.save(m_path, error);
}

// Dates are written in the one form every locale reads back (2026-12-13):
// a file written under one locale and read under another keeps its dates.
QString DefaultSettingsFile::formatDate(const QDate& date) const
{
    return date.toString(Qt::ISODate);
}

// Reads the written form first, then what older files hold: the locale's own
// short date, and a date with English month names ("13 Dec 2026").
QDate DefaultSettingsFile::parseDate(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // ISO comes first because formatDate writes that form.
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date;
    // The locale's short format, widened to a four-digit year, reads dates that older files wrote
    // in that locale.
    date = m_locale.toDate(trimmed, fourDigitYearFormat(m_locale));
    if (date.isValid())
        return date;
    // These are tried in the C locale, in order, and the first valid date is returned.
    for (const char* format : {"d MMM yyyy", "d MMMM yyyy", "MMM d yyyy", "d-MMM-yyyy"}) {
        date = QLocale::c().toDate(trimmed, QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    // A two-digit year as the locale writes it: the century that brings the
    // date within fifty years of today.
    date = m_locale.toDate(trimmed, QLocale::ShortFormat);
    if (date.isValid()) {
        // Adds centuries until the year is no more than fifty years back: a year of 1930 read in
        // 2026 is below 1976, so it becomes 2030.
        while (date.year() < QDate::currentDate().year() - 50)
            date = date.addYears(100);
        return date;
    }
    // Nothing matched, so the date is invalid and load() uses the default.
    return {};
}

QString DefaultSettingsFile::formatNumber(double value) const
{
    QLocale locale = m_locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // No group separator and the shortest digits that read back as the same value: 1234.5 is
    // written "1234.5", or "1234,5" in a locale with a decimal comma.
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

// Group separators are refused: "1,5" must never read as fifteen. A file
// written on a computer with the other decimal separator still reads.
bool DefaultSettingsFile::parseNumber(const QString& text, double& value) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QLocale locale = m_locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double parsed = locale.toDouble(trimmed, &ok);
    // The C locale is tried only when the text holds at most one separator. "1,5" in a locale with
    // a decimal point fails first, then reads as 1.5; "1,234.5" has two separators and is refused.
    if (!ok && trimmed.count(u',') + trimmed.count(u'.') <= 1) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        parsed = c.toDouble(QString(trimmed).replace(u',', u'.'), &ok);
    }
    // On failure the caller's value is left as it was.
    if (ok)
        value = parsed;
    return ok;
}

} // namespace sys
