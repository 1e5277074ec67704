#pragma once
// The engine that holds the work database on this machine, and the checks
// every tool makes before it touches the file: is anybody else attached, can
// the tool attach itself.
//
// With a server on this machine its services manager at the configured host
// lists the attached databases and takes a database to shutdown. On a single
// workstation without a server the embedded engine of this process does the
// same work; there a database file that another process holds open counts as
// users attached.

#include "platform/fb/Attachment.h"
#include "platform/fb/Services.h"
#include "platform/fb/Transaction.h"
#include "tools/common/ToolSettings.h"

#include <memory>
#include <optional>

namespace tools {

class ToolDialogs;

enum class AttachmentCheck {
    NobodyAttached,
    UsersAttached,
    ServerDown,  // the services manager of the server cannot be reached
};

class DatabaseEngine {
public:
    enum class Kind { Server, Embedded };

    explicit DatabaseEngine(const ToolSettings& settings);

    // Automatic mode asks the server once and remembers the answer.
    Kind kind();
    bool serverAnswers();

    // The server's services manager (Kind::Server) and the embedded engine's
    // own, which works on files no server holds (private copies).
    fb::ServiceManager serverServices() const;
    fb::ServiceManager localServices() const;

    // Attachment parameters for a database file of this machine.
    fb::ConnectParams connectParams(const QString& path);
    // Parameters for a private file that only this process opens.
    fb::ConnectParams localParams(const QString& path) const;

    // The check by server information: is any connection using `path`?
    AttachmentCheck checkNoAttachments(const QString& path);

    const ToolSettings& settings() const { return settings_; }

private:
    ToolSettings settings_;
    std::optional<Kind> kind_;
};

// True when two spellings name the same database file (letter case ignored,
// as the server's list is compared).
bool samePath(const QString& a, const QString& b);

// The message texts of the attachment checks.
inline constexpr char kUsersAttachedMessage[] =
    "До бази даних зараз підключені користувачі! Повторіть спробу пізніше.";
inline constexpr char kServerDownMessage[] = "FireBird не запущено.";
inline constexpr char kConnectFailedMessage[] = "Помилка підключення до сервера БД.";

// CheckNoAttachments, variant by server information, with its messages.
// `serverDownIsFailure`: whether an unreachable server stops the tool
// ("FireBird не запущено.") or counts as nobody attached.
bool CheckNoAttachments(DatabaseEngine& engine, const QString& path, ToolDialogs& dialogs,
                        bool serverDownIsFailure, const QString& usersMessage = QString::fromUtf8(kUsersAttachedMessage));

// CheckNoAttachments, variant by database information: the tool's own
// attachment must be the only one.
bool CheckNoAttachments(fb::Attachment& attachment, ToolDialogs& dialogs, const QString& usersMessage);

// An open database with its transaction (read committed, record version, no wait).
// (Both on the heap: the transaction refers to its attachment.)
struct DatabaseConnection {
    std::unique_ptr<fb::Attachment> attachment;
    std::unique_ptr<fb::Transaction> transaction;
};

// ConnectDatabase: attaches with "lc_ctype=WIN1251" and starts the
// transaction. On failure shows "Помилка підключення до сервера БД." unless
// `silent`, and answers nothing.
std::optional<DatabaseConnection> ConnectDatabase(const fb::ConnectParams& params, ToolDialogs& dialogs,
                                                  bool silent = false);

} // namespace tools
