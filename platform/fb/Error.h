#pragma once
// Errors of the database layer: one exception type that carries the server's
// message and its status vector, so callers can tell a lock conflict under
// no-wait from other failures.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace fb {

// Error codes worth naming (isc_* values of the client library).
namespace code {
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
}

class Error : public std::runtime_error {
public:
    Error(const QString& message, std::vector<std::intptr_t> codes = {}, QString sqlState = {});

    const QString& message() const { return message_; }
    const std::vector<std::intptr_t>& codes() const { return codes_; }
    const QString& sqlState() const { return sqlState_; }

    bool hasCode(std::intptr_t c) const;
    // A conflict with another transaction's uncommitted change (no-wait):
    // lock conflict, deadlock or update conflict.
    bool isConflict() const;

private:
    QString message_;
    std::vector<std::intptr_t> codes_;
    QString sqlState_;
};

} // namespace fb
