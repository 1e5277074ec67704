#pragma once
// Errors of the database layer: an exception that carries the server's
// message and its status vector, so callers can tell a key violation, a lock
// conflict under no-wait or a lost connection from other failures.

#include "platform/errors/ErrorKind.h"

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace fb {

// Error codes worth naming (isc_* values of the client library).
namespace code {
constexpr std::intptr_t noDuplicate = 335544349;     // isc_no_dup (unique index)
constexpr std::intptr_t lockConflict = 335544345;    // isc_lock_conflict
constexpr std::intptr_t deadlock = 335544336;        // isc_deadlock
constexpr std::intptr_t updateConflict = 335544451;  // isc_update_conflict
constexpr std::intptr_t uniqueKeyViolation = 335544665; // isc_unique_key_violation
constexpr std::intptr_t foreignKey = 335544466;      // isc_foreign_key
constexpr std::intptr_t notNull = 335544347;         // isc_not_valid (validation error)
constexpr std::intptr_t noTable = 335544580;         // isc_dsql_relation_err
constexpr std::intptr_t ioError = 335544344;         // isc_io_error
constexpr std::intptr_t loginFailed = 335544472;     // isc_login
constexpr std::intptr_t networkError = 335544721;    // isc_network_error
constexpr std::intptr_t netLookupError = 335544704;  // isc_net_lookup_err
constexpr std::intptr_t netConnectError = 335544722; // isc_net_connect_err
constexpr std::intptr_t netListenError = 335544723;  // isc_net_connect_listen_err
constexpr std::intptr_t netReadError = 335544726;    // isc_net_read_err
constexpr std::intptr_t netWriteError = 335544727;   // isc_net_write_err
constexpr std::intptr_t connectionLost = 335544648;  // isc_conn_lost
constexpr std::intptr_t lostDbConnection = 335544741; // isc_lost_db_connection
constexpr std::intptr_t shutdown = 335544528;        // isc_shutdown (database shut down)
constexpr std::intptr_t shutdownInProgress = 335544506; // isc_shutinprog
constexpr std::intptr_t attachmentShutdown = 335544856; // isc_att_shutdown
constexpr std::intptr_t foreignKeyTargetMissing = 335544838;   // isc_foreign_key_target_doesnt_exist
constexpr std::intptr_t foreignKeyReferencesPresent = 335544839; // isc_foreign_key_references_present
}

// Its kind (errors::Kind) follows from the codes: a unique or foreign key
// violation, a conflict, a connection lost, a database shut down; a copy
// that keeps the codes keeps the kind. The client layer throws the errors of
// those kinds as the subclasses below, so a handler may also catch just them.
class Error : public std::runtime_error, public errors::Classified {
public:
    Error(const QString& message, std::vector<std::intptr_t> codes = {}, QString sqlState = {},
          std::vector<QString> arguments = {});

    const QString& message() const { return message_; }
    const std::vector<std::intptr_t>& codes() const { return codes_; }
    const QString& sqlState() const { return sqlState_; }
    // The texts the server put into its message, in order (names of a
    // constraint and its table, say): what a message to the user names.
    const std::vector<QString>& arguments() const { return arguments_; }

    bool hasCode(std::intptr_t c) const;
    // A conflict with another transaction's uncommitted change (no-wait):
    // lock conflict, deadlock or update conflict.
    bool isConflict() const;
    // The attachment is gone (network broken, attachment or database shut
    // down). An attach that never reached the server is not "lost".
    bool isConnectionLost() const;
    // The database is shut down: only its owner may attach (a maintenance
    // tool holds it, or a run of one was interrupted).
    bool isDatabaseShutdown() const;

    errors::Kind kind() const noexcept override;

private:
    QString message_;
    std::vector<std::intptr_t> codes_;
    QString sqlState_;
    std::vector<QString> arguments_;
};

class KeyViolationError : public Error {
public:
    using Error::Error;
    bool isForeignKey() const { return kind() == errors::Kind::ForeignKey; }
};

class ConflictError : public Error {
public:
    using Error::Error;
};

// A lost connection, or a database shut down.
class ConnectionLostError : public Error {
public:
    using Error::Error;
};

// Throws the error as the subclass of its kind.
[[noreturn]] void throwTyped(const Error& error);

} // namespace fb
