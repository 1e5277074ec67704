#pragma once
// Holds the work database so that nobody can attach while a tool copies or
// replaces its file.
//
// With a server the database is taken to full shutdown (which fails while
// anybody is attached, so it is also the attachment check); a marker file
// beside the database records the hold, so that a run killed while holding
// is undone by the next tool that starts. Without a server the embedded
// engine of this process keeps its own attachment, whose file lock keeps
// every other process out; the system drops it however the process ends.
//
// A replacement is copied into a new file beside the database, flushed to
// disk and renamed into place: the database is always either the old file or
// the new one, never a mixture. Releasing brings the database back online,
// also after a failure.

#include "tools/common/DatabaseEngine.h"

#include <QString>
#include <memory>
#include <stdexcept>

namespace tools {

class HoldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DatabaseHold {
public:
    enum class Refusal { None, UsersAttached, ServerDown, Failed };

    // Takes the hold, or answers nothing with the reason in `refusal` (and
    // the engine's text in `detail`).
    static std::unique_ptr<DatabaseHold> take(DatabaseEngine& engine, const QString& path, Refusal* refusal,
                                              QString* detail = nullptr);
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    // A consistent copy of the held file at `target`, ready to be attached by
    // this process (a copy of a shut-down file is brought online). Throws
    // HoldError.
    void copyTo(const QString& target);

    // Puts `source` in place of the held database in one step. With
    // SourceUse::Keep `source` stays where it was; with SourceUse::Move it is
    // moved when it lies on the same file system (no second copy), else
    // copied. Throws HoldError; the database is untouched then.
    enum class SourceUse { Keep, Move };
    void replaceWith(const QString& source, SourceUse use = SourceUse::Keep);

    // Brings the database back and ends the hold; true when it is usable.
    bool release();

    const QString& path() const { return path_; }

    // Undoes the hold of a run that ended without releasing it (killed):
    // brings the database online, removes the marker and a half-copied
    // replacement. Nothing to do answers true.
    static bool recoverInterrupted(DatabaseEngine& engine, const QString& path);

    static QString markerPath(const QString& databasePath);

private:
    DatabaseHold(DatabaseEngine& engine, QString path);

    DatabaseEngine& engine_;
    QString path_;
    DatabaseEngine::Kind kind_;
    std::unique_ptr<fb::Attachment> embedded_;  // the embedded engine's hold
    bool held_ = false;
};

// For the tools to which an unreachable server means nobody is attached: the
// embedded engine (kept in `fallback`, which must outlive the hold) takes the
// hold then.
std::unique_ptr<DatabaseHold> takeHoldServerDownAsNobody(DatabaseEngine& engine,
                                                         std::unique_ptr<DatabaseEngine>& fallback,
                                                         const QString& path, DatabaseHold::Refusal* refusal,
                                                         QString* detail = nullptr);

// Copies a file to `target` through a new file flushed to disk, then renamed
// into place; the target gets `permissionsLike`'s mode and, where allowed,
// its owner and group. Throws HoldError.
void copyFileDurably(const QString& source, const QString& target, const QString& permissionsLike = {});

// Text of the refusal for the tool's messages.
QString refusalMessage(DatabaseHold::Refusal refusal, const QString& usersMessage);

} // namespace tools
