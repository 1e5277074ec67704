/*
 * Implements fb::Error: the status codes captured at construction decide every classification, and
 * throwTyped rethrows an error as the subclass matching its kind. The message is kept as a QString
 * and also handed to std::runtime_error as a std::string, so what() returns it too.
 */
#include "platform/fb/Error.h"

#include <algorithm>

namespace fb {

Error::Error(const QString& message, std::vector<std::intptr_t> codes, QString sqlState, std::vector<QString> arguments)
    : std::runtime_error(message.toStdString()),
      message_(message),
      codes_(std::move(codes)),
      sqlState_(std::move(sqlState)),
      arguments_(std::move(arguments))
{
}

// A linear search of the status vector; an error built without codes answers false to every query.
bool Error::hasCode(std::intptr_t c) const
{
    return std::find(codes_.begin(), codes_.end(), c) != codes_.end();
}

bool Error::isConflict() const
{
    return hasCode(code::lockConflict) || hasCode(code::deadlock) || hasCode(code::updateConflict);
}

bool Error::isConnectionLost() const
{
    // "Unable to complete network request" also opens the failure of an
    // attach: the codes after it say the server was never reached.
    if (hasCode(code::netLookupError) || hasCode(code::netConnectError) || hasCode(code::netListenError)) return false;
    // Any one of these codes marks the attachment as gone; the shutdown codes are in the list too,
    // so a shut-down database also counts as lost.
    for (const std::intptr_t c : {code::networkError, code::netReadError, code::netWriteError, code::connectionLost,
                                  code::lostDbConnection, code::shutdown, code::shutdownInProgress,
                                  code::attachmentShutdown})
        if (hasCode(c)) return true;
    return false;
}

bool Error::isDatabaseShutdown() const
{
    return hasCode(code::shutdown) || hasCode(code::shutdownInProgress);
}

// The order decides when several codes are present: key violations win over conflicts, and
// shutdown is tested before connection loss, so a vector with isc_shutdown gives DatabaseShutdown
// although isConnectionLost would also answer true.
errors::Kind Error::kind() const noexcept
{
    if (hasCode(code::uniqueKeyViolation) || hasCode(code::noDuplicate)) return errors::Kind::UniqueKey;
    if (hasCode(code::foreignKey)) return errors::Kind::ForeignKey;
    if (isConflict()) return errors::Kind::Conflict;
    if (isDatabaseShutdown()) return errors::Kind::DatabaseShutdown;
    if (isConnectionLost()) return errors::Kind::ConnectionLost;
    return errors::Kind::Other;
}

// UniqueKey and ForeignKey share KeyViolationError, DatabaseShutdown shares ConnectionLostError,
// and Other throws a copy of the plain Error. Message, codes, SQL state and arguments are all
// passed on.
void throwTyped(const Error& error)
{
    switch (error.kind()) {
    case errors::Kind::UniqueKey:
    case errors::Kind::ForeignKey:
        throw KeyViolationError(error.message(), error.codes(), error.sqlState(), error.arguments());
    case errors::Kind::Conflict:
        throw ConflictError(error.message(), error.codes(), error.sqlState(), error.arguments());
    case errors::Kind::ConnectionLost:
    case errors::Kind::DatabaseShutdown:
        throw ConnectionLostError(error.message(), error.codes(), error.sqlState(), error.arguments());
    default:
        throw error;
    }
}

} // namespace fb
