#pragma once
// Keeps a program from running twice. On Windows a named mutex; elsewhere an
// exclusive flock on a file in the user's runtime folder. The operating
// system drops both when the process ends, however it ends, so a crashed
// copy never blocks the next start.

#include <QString>

namespace sys {

// The name the main program registers.
inline constexpr char kMainInstanceName[] = "{C68C1DD9-2DD0-4B2F-9A6A-29F4ADE5707D}";

class SingleInstanceGuard {
public:
    // `folder` holds the lock file (not used on Windows); empty means the
    // runtime folder, or the temporary folder when there is none.
    explicit SingleInstanceGuard(QString name = QString::fromLatin1(kMainInstanceName), QString folder = {});
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False only when another holder exists. When the lock cannot be made at
    // all (no writable folder) the answer is true: the program runs, as it
    // would if the system had no such service.
    bool tryAcquire();
    bool isHeld() const { return m_held; }
    void release();

    QString lockFilePath() const;

private:
    QString m_name;
    QString m_folder;
    bool m_held = false;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace sys
