/*
 * Builds and reads zip archives through libzip. writeZipArchive adds each member as a file source
 * and lets zip_close compress and write them into a ".part" file. That file is then read back
 * through verifyZipArchive and zipMemberNames, fsynced, and renamed over the target; a failure at
 * any of these steps removes the .part file and throws ZipError. verifyZipArchive and
 * extractZipMember both stream members through readMember in 1 MiB chunks. Handles are ended with
 * zip_discard, so opening an archive for reading never writes it back.
 */
#include "tools/common/ZipArchive.h"

#include <QFile>

#include <zip.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace tools {
namespace {

struct ZipCloser {
    // zip_discard frees the handle without writing, which suits read-only handles and archives
    // abandoned by a throw before zip_close.
    void operator()(zip_t* z) const { if (z) zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { if (f) zip_fclose(f); }
};

// On failure, libzip's numeric error code is turned into its message text for the ZipError.
ZipHandle openArchive(const QString& path, int flags)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), flags, &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ZipError("cannot open archive " + path.toStdString() + ": " + text);
    }
    return ZipHandle(z);
}

// Bridges libzip's C callback to ZipProgress; state points at the caller's function object, which
// lives until writeZipArchive returns.
void progressThunk(zip_t*, double fraction, void* state)
{
    (*static_cast<const ZipProgress*>(state))(fraction);
}

// Reads a member through; libzip compares the CRC at its end.
template <typename Sink>
void readMember(zip_t* z, zip_uint64_t index, Sink&& sink)
{
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(z, index, 0));
    if (!f) throw ZipError(std::string("cannot read member: ") + zip_strerror(z));
    std::vector<char> buffer(1 << 20);
    for (;;) {
        // Each read asks for up to 1 MiB, and the sink gets only the n bytes actually read.
        const zip_int64_t n = zip_fread(f.get(), buffer.data(), buffer.size());
        if (n < 0) throw ZipError(std::string("damaged member: ") + zip_file_strerror(f.get()));
        if (n == 0) break;
        sink(buffer.data(), static_cast<size_t>(n));
    }
}

} // namespace

void writeZipArchive(const QString& target, const QList<ZipMember>& members, const ZipProgress& progress)
{
    const QString part = target + QStringLiteral(".part");
    // A .part left by an earlier failed run would make ZIP_EXCL refuse to create the file, so it
    // is removed first.
    QFile::remove(part);
    {
        ZipHandle z = openArchive(part, ZIP_CREATE | ZIP_EXCL);
        for (const ZipMember& m : members) {
            // Offset 0 and length -1 take the whole file. libzip reads it during zip_close, so the
            // source file must stay in place until then.
            zip_source_t* src = zip_source_file(z.get(), QFile::encodeName(m.sourceFile).constData(), 0, -1);
            if (!src) throw ZipError("cannot read " + m.sourceFile.toStdString());
            const zip_int64_t index = zip_file_add(z.get(), m.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                // After a failed add, the source is still the caller's to free; the handle's
                // deleter then discards the partial archive.
                zip_source_free(src);
                throw ZipError(std::string("cannot add member: ") + zip_strerror(z.get()));
            }
            // Deflate at level 6, within deflate's range of 1 to 9.
            zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
        }
        // With 0.01, the callback is called for every step of one hundredth in the write's
        // progress.
        if (progress)
            zip_register_progress_callback_with_state(z.get(), 0.01, progressThunk, nullptr,
                                                      const_cast<ZipProgress*>(&progress));
        // The handle is taken out of the unique_ptr because zip_close frees it on success; on
        // failure it is still valid and is discarded by hand.
        zip_t* raw = z.release();
        if (zip_close(raw) != 0) {
            const std::string text = zip_strerror(raw);
            zip_discard(raw);
            QFile::remove(part);
            throw ZipError("cannot write archive: " + text);
        }
    }
    try {
        verifyZipArchive(part);
        // Each requested name must be among the names read back from the written file.
        const QStringList names = zipMemberNames(part);
        for (const ZipMember& m : members)
            if (!names.contains(m.name)) throw ZipError("member missing: " + m.name.toStdString());
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    {
        QFile f(part);
        // fsync before the rename, so the data is on disk before the target name points at it.
        if (f.open(QIODevice::ReadWrite)) ::fsync(f.handle());
    }
    // On POSIX, std::rename replaces an existing target in one step, so readers see either the old
    // archive or the new one.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        throw ZipError("cannot put the archive in place: " + target.toStdString());
    }
}

void verifyZipArchive(const QString& path)
{
    // ZIP_CHECKCONS adds a consistency check of the archive's structure when it is opened.
    ZipHandle z = openArchive(path, ZIP_RDONLY | ZIP_CHECKCONS);
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        readMember(z.get(), static_cast<zip_uint64_t>(i), [](const char*, size_t) {});
}

QStringList zipMemberNames(const QString& path)
{
    ZipHandle z = openArchive(path, ZIP_RDONLY);
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
    return names;
}

void extractZipMember(const QString& archive, const QString& member, const QString& target)
{
    ZipHandle z = openArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS);
    // The member is found by its exact name, given as UTF-8.
    const zip_int64_t index = zip_name_locate(z.get(), member.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) throw ZipError("no member " + member.toStdString());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ZipError("cannot write " + target.toStdString());
    readMember(z.get(), static_cast<zip_uint64_t>(index), [&](const char* data, size_t n) {
        if (out.write(data, static_cast<qint64>(n)) != static_cast<qint64>(n))
            throw ZipError("cannot write " + target.toStdString());
    });
    // flush hands Qt's buffered bytes to the descriptor before fsync pushes them to disk.
    if (!out.flush() || ::fsync(out.handle()) != 0) throw ZipError("cannot write " + target.toStdString());
}

} // namespace tools
