/*
 * Each TestFolder makes a fresh temporary folder and points TX_SETTINGS_DIR at it until it is
 * destroyed, when the earlier value comes back. The free helpers read, write and stat files in
 * such a folder and report failure quietly: modeOf answers 0 and readAll an empty array.
 */
#pragma once
// A temporary folder per test, with TX_SETTINGS_DIR pointed at it for the
// test's lifetime so that nothing reaches the real settings folders.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

class TestFolder {
public:
    // m_dir is declared first, so the folder exists before the old value is saved. The value and
    // its presence are saved separately, because qgetenv answers an empty array both for an unset
    // variable and for one set to nothing.
    TestFolder()
        : m_previous(qgetenv("TX_SETTINGS_DIR"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TX_SETTINGS_DIR"))
    {
        // EXPECT records a failure without leaving the constructor, so the variable is still
        // pointed at the path.
        EXPECT_TRUE(m_dir.isValid());
        qputenv("TX_SETTINGS_DIR", QFile::encodeName(m_dir.path()));
    }
    ~TestFolder()
    {
        // A variable that was unset before is removed again rather than left set to an empty
        // value.
        if (m_hadPrevious)
            qputenv("TX_SETTINGS_DIR", m_previous);
        else
            qunsetenv("TX_SETTINGS_DIR");
    }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Answers 0 when stat fails, which cannot be told apart from a real mode of 0.
inline unsigned modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type; a
    // regular file 0100644 gives 0644.
    return st.st_mode & 07777;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT leaves this helper on failure, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
