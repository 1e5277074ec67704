#include "platform/sys/SingleInstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sys {

namespace {

QString defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

// The braces of the name are fine in a file name; slashes would not be.
QString fileSafe(QString name)
{
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return name;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString name, QString folder)
    : m_name(std::move(name))
    , m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

QString SingleInstanceGuard::lockFilePath() const
{
    return QDir(m_folder).filePath(fileSafe(m_name) + QStringLiteral(".lock"));
}

#ifdef Q_OS_WIN

bool SingleInstanceGuard::tryAcquire()
{
    if (m_held)
        return true;
    HANDLE handle = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(m_name.utf16()));
    if (handle && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return false;
    }
    m_handle = handle;
    m_held = true;
    return true;
}

void SingleInstanceGuard::release()
{
    if (m_handle) {
        ReleaseMutex(static_cast<HANDLE>(m_handle));
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
    m_held = false;
}

#else

bool SingleInstanceGuard::tryAcquire()
{
    if (m_held)
        return true;
    QDir().mkpath(m_folder);
    // Close-on-exec: programs started from here must not inherit the lock
    // and keep holding it after this process ends.
    const QByteArray path = QFile::encodeName(lockFilePath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_held = true;  // no lock to be had: run unguarded
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        if (taken)
            return false;
        m_held = true;
        return true;
    }
    m_fd = fd;
    m_held = true;
    return true;
}

void SingleInstanceGuard::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // the file stays: removing it would race with a new holder
        m_fd = -1;
    }
    m_held = false;
}

#endif

} // namespace sys
