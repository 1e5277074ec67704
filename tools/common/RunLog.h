#pragma once
// The run log of a tool: text lines that the stage runner, the steps and the
// stop messages append to, written to a text file when a run fails.

#include <QString>
#include <QStringList>

namespace tools {

class RunLog {
public:
    void append(const QString& line) { lines_ << line; }
    void clear() { lines_.clear(); }
    const QStringList& lines() const { return lines_; }

    // Creates or overwrites the file, one line of the log per text line
    // (CR LF, as the developers' tools that read these files expect).
    bool write(const QString& path) const;

private:
    QStringList lines_;
};

// Where a tool's run log goes: the tool's own folder when it is writable (the
// staged tree, a portable copy), else the same relative place "Utils" under
// the user's data folder.
QString runLogPath(const QString& toolFolder, const QString& fileName);

} // namespace tools
