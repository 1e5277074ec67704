#pragma once
// The three dialogs of a tool (stop, information, confirmation), all with the
// tool's caption. In an unattended run nothing is shown: every message goes
// to standard error and every confirmation is answered Yes.

#include <QString>

namespace tools {

class RunLog;

class ToolDialogs {
public:
    ToolDialogs(QString caption, bool unattended);

    // Stop messages are appended to this log as well (the tools that keep one).
    void logStopsTo(RunLog* log) { log_ = log; }

    void stop(const QString& text);
    void information(const QString& text);
    // True on Yes.
    bool confirm(const QString& text);
    bool confirm(const QString& condition, const QString& question);

    const QString& caption() const { return caption_; }
    bool unattended() const { return unattended_; }

private:
    QString caption_;
    bool unattended_;
    RunLog* log_ = nullptr;
};

} // namespace tools
