#pragma once
// Starts other programs without waiting for them. Code that starts programs
// goes through launcher(), so a test can put a recording launcher in place.

#include <QString>
#include <QStringList>

namespace sys {

enum class WindowShow { Normal, Maximized };

struct LaunchRequest {
    LaunchRequest(QString program_ = {}, QStringList arguments_ = {}, WindowShow show_ = WindowShow::Normal,
                  QString workingFolder_ = {})
        : program(std::move(program_))
        , arguments(std::move(arguments_))
        , show(show_)
        , workingFolder(std::move(workingFolder_))
    {
    }

    QString program;
    QStringList arguments;
    WindowShow show = WindowShow::Normal;  // honoured where the platform lets a starter choose
    QString workingFolder;                 // empty: the current folder
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // True when the program started; `pid`, when given, receives its id.
    virtual bool startDetached(const LaunchRequest& request, qint64* pid = nullptr);
};

// The launcher in use: the real one unless something else was installed.
ProcessLauncher& launcher();

// Installs a launcher (not owned; nullptr brings the real one back) and
// answers the one that was installed before.
ProcessLauncher* setLauncher(ProcessLauncher* replacement);

} // namespace sys
