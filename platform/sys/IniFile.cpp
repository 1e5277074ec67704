/*
 * Keeps an INI document as an ordered list of sections, each an ordered list of key/value entries,
 * with every lookup a case-insensitive linear scan. parse turns bytes into that list and serialize
 * turns it back into text, with quoting that carries edge blanks and enclosing quotes through a
 * round trip. setValue refuses names and values that serialize could not write so that parse reads
 * them back the same.
 */
#include "platform/sys/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace sys {

namespace {

// Drops a UTF-8 byte-order mark, then tries strict UTF-8. Any invalid sequence sends the whole
// text through windows-1251, or through Latin-1 when that codec is not available, so a file is
// never decoded half one way and half the other.
QString decode(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1251("windows-1251");
    return cp1251.isValid() ? QString(cp1251.decode(data)) : QString::fromLatin1(data);
}

// Surrounding blanks and a pair of enclosing quotes are not part of a value
// when it is read back, so such values are written between quotes.
QString quoteIfNeeded(const QString& value)
{
    const bool edgeBlank = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const bool enclosed = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    // A value stored as "x" with its quotes is saved as ""x"", and unquote on reading strips only
    // the outer pair, which gives "x" back.
    return (edgeBlank || enclosed) ? u'"' + value + u'"' : value;
}

QString unquote(const QString& value)
{
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        return value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

bool validKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    // Keys must come back from parse unchanged. Edge blanks would be trimmed, an '=' would split
    // the line earlier, and a leading '[', ';' or '#' would turn the line into a header or a
    // comment.
    return !trimmed.isEmpty() && trimmed == key && !hasLineBreak(key) && !key.contains(u'=')
        && !key.startsWith(u'[') && !key.startsWith(u';') && !key.startsWith(u'#');
}

bool validSection(const QString& name)
{
    return name.trimmed() == name && !hasLineBreak(name) && !name.contains(u']');
}

} // namespace

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile ini;
    Section* current = nullptr;
    const QStringList lines = decode(bytes).split(u'\n');
    for (const QString& raw : lines) {
        // Trimming also removes the '\r' of CRLF line ends, since lines are split on '\n' only.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without a closing bracket the rest of the line is the name, and "[ Main ]x" gives
            // close 7 and the name "Main". A repeated header, in any letter case, reopens the
            // earlier section instead of adding one.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = ini.findSection(name);
            if (!current) {
                ini.m_sections.append(Section{name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines with no '=', or with nothing before it, are skipped.
        if (eq <= 0)
            continue;
        // Keys before any header go into an unnamed section, created at the first such key.
        if (!current) {
            ini.m_sections.append(Section{QString(), {}});
            current = &ini.m_sections.last();
        }
        const QString key = line.left(eq).trimmed();
        // A section reopened by a later header keeps the values it already has, so the earlier one
        // wins there too.
        if (!findEntry(*current, key))
            current->entries.append(Entry{key, unquote(line.mid(eq + 1).trimmed())});
    }
    return ini;
}

QByteArray IniFile::serialize() const
{
    QString text;
    for (const Section& section : m_sections) {
        if (!text.isEmpty())
            text += u'\n';
        // Only a first section with no name goes out without a header, so keys that preceded every
        // header read back into the unnamed section. Any other section, even an unnamed one, gets
        // "[name]".
        if (!section.name.isEmpty() || &section != &m_sections.first())
            text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const Entry& entry : section.entries)
            text += entry.key + u'=' + quoteIfNeeded(entry.value) + u'\n';
    }
    // Output is always UTF-8, so a windows-1251 file is converted when it is saved.
    return text.toUtf8();
}

bool IniFile::load(const QString& path, QString* error)
{
    m_sections.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *this = parse(file.readAll());
    return true;
}

bool IniFile::save(const QString& path, QFileDevice::Permissions permissions, QString* error) const
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(permissions);
    ok = ok && file.write(serialize()) >= 0 && file.commit();
    // The rename keeps the temporary file's mode; set it once more on the
    // final name in case the platform created the file some other way.
    ok = ok && QFile::setPermissions(path, permissions);
    if (!ok) {
        if (error)
            *error = file.errorString();
        // Discards the temporary file, so the old file stays as it was.
        file.cancelWriting();
    }
    return ok;
}

bool IniFile::save(const QString& path, QString* error) const
{
    return save(path,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                    | QFileDevice::ReadOther,
                error);
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findEntry(*s, key);
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const Section* s = findSection(section);
    const Entry* e = s ? findEntry(*s, key) : nullptr;
    return e ? e->value : fallback;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!validSection(section) || !validKey(key) || hasLineBreak(value))
        return false;
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (Entry& entry : s->entries) {
        // The stored key keeps its first spelling; only the value is replaced.
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            entry.value = value;
            return true;
        }
    }
    s->entries.append(Entry{key, value});
    return true;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            names << e.key;
    return names;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // Reuses the const lookup's loop. The object is non-const here, so dropping const from the
    // result is allowed.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Entry* IniFile::findEntry(const Section& section, const QString& key)
{
    for (const Entry& e : section.entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace sys
