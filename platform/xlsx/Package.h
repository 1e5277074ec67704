#pragma once
// The zip container of a workbook: its parts by name, in their order.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace xlsx {

struct Package {
    std::vector<std::pair<QString, QByteArray>> parts;

    // Throws Error when the file is no zip archive.
    static Package read(const QString& path);
    // Writes a new archive at `path` (an existing file is replaced). Throws Error.
    void write(const QString& path) const;

    const QByteArray* find(const QString& name) const;
    void put(const QString& name, const QByteArray& data); // replaces or appends
    void remove(const QString& name);
};

} // namespace xlsx
