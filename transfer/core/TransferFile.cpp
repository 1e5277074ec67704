/*
 * Prepares a transfer file for reading. The file is copied into a private temporary folder,
 * checked by a separate probe program when one is found, and attached with the embedded engine.
 * The probe runs in its own process, so a file that crashes or hangs the reader ends only that
 * process. transferFileParams gives the connection settings used both here and by the export.
 */
#include "transfer/core/TransferFile.h"

#include "transfer/core/TransferResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>
#include <stdexcept>

namespace transfer {

namespace {

// Set by setProbeProgram; when it is unset, probeProgram looks for transfer-probe beside the
// application.
std::optional<QString> g_probe;

// Runs the probe on the private copy; throws when it did not read the file.
void probe(const QString& program, const QString& copy)
{
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.start(program, {copy});
    // The probe has 30 s to start and 120 s to finish; a hung probe is killed and given 5 s to
    // exit.
    if (!reader.waitForStarted(30000))
        throw std::runtime_error(QStringLiteral("Не вдалося перевірити файл: %1.").arg(reader.errorString()).toStdString());
    if (!reader.waitForFinished(120000)) {
        reader.kill();
        reader.waitForFinished(5000);
        throw std::runtime_error("Перевірка файлу не завершилася за дві хвилини: файл пошкоджений.");
    }
    if (reader.exitStatus() == QProcess::CrashExit)
        throw std::runtime_error("Файл пошкоджений: його читання завершилося аварійно.");
    // A non-zero exit reports the probe's error output, or a generic damaged-file text when it
    // wrote none.
    if (reader.exitCode() != 0) {
        const QString message = QString::fromUtf8(reader.readAllStandardError()).trimmed();
        throw std::runtime_error((message.isEmpty() ? QStringLiteral("Файл пошкоджений.") : message).toStdString());
    }
}

} // namespace

void setProbeProgram(const QString& path)
{
    g_probe = path;
}

QString probeProgram()
{
    if (g_probe)
        return *g_probe;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("transfer-probe"));
    // An empty answer means no probe, and the file is attached without one.
    return QFileInfo(beside).isExecutable() ? beside : QString();
}

fb::ConnectParams transferFileParams(const QString& path)
{
    fb::ConnectParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    // Only the embedded engine is used, and database triggers are off, so attaching runs none of
    // the file's database triggers.
    p.embeddedOnly = true;
    p.noDatabaseTriggers = true;
    return p;
}

IncomingFile::IncomingFile(const QString& path)
    // A plain name: the engine's messages carry the path in its own encoding.
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tx-transfer-XXXXXX")))
{
    const QFileInfo info(path);
    // These checks and the copy come before the try, so their messages are not rewritten.
    if (!info.exists() || !info.isFile())
        throw std::runtime_error(QStringLiteral("Файл %1 не знайдено.").arg(path).toStdString());
    if (!dir_->isValid())
        throw std::runtime_error("Не вдалося створити тимчасову теку.");
    // The folder is new, so QFile::copy, which does not overwrite, finds no file there.
    const QString copy = dir_->filePath(QStringLiteral("incoming.gdb"));
    if (!QFile::copy(path, copy))
        throw std::runtime_error(QStringLiteral("Не вдалося прочитати файл %1.").arg(path).toStdString());
    // The copy keeps the source's permissions; the engine needs to write it.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        const QString prober = probeProgram();
        if (!prober.isEmpty())
            probe(prober, copy);
        attachment_ = fb::Attachment::attach(transferFileParams(copy));
    } catch (const std::runtime_error& e) {
        // The messages name the file the user chose, not the private copy.
        QString message = errorText(e);
        message.replace(copy, path);
        // An engine error is rebuilt with its codes and SQL state, so callers can still tell it
        // apart from a plain error.
        if (dynamic_cast<const fb::Error*>(&e))
            throw fb::Error(message, static_cast<const fb::Error&>(e).codes(), static_cast<const fb::Error&>(e).sqlState());
        throw std::runtime_error(message.toStdString());
    }
}

} // namespace transfer
