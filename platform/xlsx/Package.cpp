/*
 * Moves a workbook's zip archive to and from memory as a list of named byte parts. read loads the
 * readable entries in archive order into parts, and write builds a fresh archive from that list,
 * deflating each part at the fast level. find and put act on the first part with an exactly equal
 * name, while remove drops every part with that name. A failure to open, read, add or finish
 * writing throws Error.
 */
#include "platform/xlsx/Package.h"

#include "platform/xlsx/Workbook.h"

#include <QFile>
#include <zip.h>

namespace xlsx {
namespace {
// Deflate at its fastest. libzip's own default is the strongest level, which
// spent half of a 10 000-row act's time to save a fifth of a file that the
// parts' repeated markup already shrinks twelvefold.
constexpr zip_uint32_t kCompressionLevel = 1;
} // namespace

Package Package::read(const QString& path)
{
    int error = 0;
    // zip_open takes a path in the file system's encoding, hence QFile::encodeName rather than
    // toUtf8.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw Error("cannot open the workbook " + path.toStdString());
    Package package;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // An entry whose stat fails is skipped silently rather than reported.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        // The buffer is sized from the stat and filled by zip_fread below, and an entry of size 0
        // skips the read.
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            zip_close(zip);
            throw Error("cannot read a part of " + path.toStdString());
        }
        const zip_int64_t read = st.size ? zip_fread(f, data.data(), st.size) : 0;
        zip_fclose(f);
        // A short read is an error, and the read-only archive is freed with zip_discard before
        // throwing.
        if (read != static_cast<zip_int64_t>(st.size)) {
            zip_discard(zip);
            throw Error("cannot read a part of " + path.toStdString());
        }
        package.parts.emplace_back(QString::fromUtf8(st.name), std::move(data));
    }
    zip_discard(zip);
    return package;
}

void Package::write(const QString& path) const
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw Error("cannot create " + path.toStdString());
    for (const auto& [name, data] : parts) {
        // The buffer is borrowed (freep 0), so libzip reads the part's bytes from this object only
        // when zip_close runs, while parts stays unchanged because write is const.
        zip_source_t* src = zip_source_buffer(zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        // With ZIP_FL_OVERWRITE, a second part of the same name replaces the entry added before it
        // instead of failing.
        const zip_int64_t index = src ? zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kCompressionLevel) != 0) {
            // Only a source that zip_file_add refused still belongs to the caller; once added, the
            // archive owns it.
            if (src && index < 0)
                zip_source_free(src);
            zip_discard(zip);
            throw Error("cannot add " + name.toStdString() + " to " + path.toStdString());
        }
    }
    // The archive is written here, and if that fails zip_discard frees the handle before the
    // throw.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw Error("cannot write " + path.toStdString());
    }
}

const QByteArray* Package::find(const QString& name) const
{
    for (const auto& [n, data] : parts)
        if (n == name)
            return &data;
    return nullptr;
}

void Package::put(const QString& name, const QByteArray& data)
{
    for (auto& [n, d] : parts)
        if (n == name) {
            d = data;
            return;
        }
    parts.emplace_back(name, data);
}

void Package::remove(const QString& name)
{
    std::erase_if(parts, [&](const auto& p) { return p.first == name; });
}

} // namespace xlsx
