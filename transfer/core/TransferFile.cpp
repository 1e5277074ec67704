#include "transfer/core/TransferFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace transfer {

fb::ConnectParams transferFileParams(const QString& path)
{
    fb::ConnectParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    p.embeddedOnly = true;
    p.noDatabaseTriggers = true;
    return p;
}

IncomingFile::IncomingFile(const QString& path)
    // A plain name: the engine's messages carry the path in its own encoding.
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tx-transfer-XXXXXX")))
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw std::runtime_error(QStringLiteral("Файл %1 не знайдено.").arg(path).toStdString());
    if (!dir_->isValid())
        throw std::runtime_error("Не вдалося створити тимчасову теку.");
    const QString copy = dir_->filePath(QStringLiteral("incoming.gdb"));
    if (!QFile::copy(path, copy))
        throw std::runtime_error(QStringLiteral("Не вдалося прочитати файл %1.").arg(path).toStdString());
    // The copy keeps the source's permissions; the engine needs to write it.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        attachment_ = fb::Attachment::attach(transferFileParams(copy));
    } catch (const fb::Error& e) {
        // The message names the file the user chose, not the private copy.
        QString message = e.message();
        message.replace(copy, path);
        throw fb::Error(message, e.codes(), e.sqlState());
    }
}

} // namespace transfer
