#pragma once
// A small INI document in the private-profile manner: sections and keys are
// matched without regard to letter case, the first of duplicate keys wins,
// values are single lines. Used for the settings file and for the files that
// stand in for registry keys.

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace sys {

class IniFile {
public:
    // Reads the file. A missing file is an empty document and counts as
    // success; a file that exists but cannot be read answers false.
    bool load(const QString& path, QString* error = nullptr);

    // Writes the whole document atomically (a temporary file renamed over the
    // old one). `permissions` are applied before any byte is written, so a
    // file meant for its owner alone is never readable by others.
    bool save(const QString& path, QFileDevice::Permissions permissions, QString* error = nullptr) const;
    bool save(const QString& path, QString* error = nullptr) const;

    // Text form. Bytes that are not UTF-8 are read as windows-1251, the
    // encoding of files written by older installations.
    static IniFile parse(const QByteArray& bytes);
    QByteArray serialize() const;

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;

    // Answers false, changing nothing, for a value with a line break or a
    // name that the file format cannot carry.
    bool setValue(const QString& section, const QString& key, const QString& value);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Entry* findEntry(const Section& section, const QString& key);

    QList<Section> m_sections;
};

} // namespace sys
