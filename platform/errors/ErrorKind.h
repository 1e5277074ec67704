#pragma once
// What kind of failure an exception reports, for the handlers that turn
// errors into the user's messages. The layers that raise errors say the kind
// themselves (a dataset's refused value, the server's codes), so that no
// handler has to guess it from a message text.

#include <exception>

namespace errors {

enum class Kind {
    Other,          // anything not named below
    FieldValue,     // a typed text or value a field does not take
    RequiredField,  // a required field left empty
    UniqueKey,      // a second row with the same key (the dataset's own check or the server's)
    ForeignKey,     // a row that refers to a missing row, or is referred to
    ReadOnly,       // a change to a read-only dataset or field
    Conflict,       // another user holds or has changed the row
    ConnectionLost, // the attachment to the database is gone
    DatabaseShutdown, // the database is shut down for maintenance: nobody but its owner may attach
};

// Implemented by the exceptions that know their kind.
class Classified {
public:
    virtual ~Classified() = default;
    virtual Kind kind() const noexcept = 0;
};

inline Kind kindOf(const std::exception& error) noexcept
{
    const auto* classified = dynamic_cast<const Classified*>(&error);
    return classified ? classified->kind() : Kind::Other;
}

} // namespace errors
