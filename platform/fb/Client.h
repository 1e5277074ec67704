#pragma once
// Access to the client library's master interface and the translation of its
// status vectors into fb::Error. Internal to the layer.

#include <firebird/Interface.h>

#include "platform/fb/Error.h"

#include <functional>

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A throwing status wrapper that owns its IStatus.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

Error toError(const Firebird::FbException& e);
Error toError(Firebird::IStatus* status);

// Runs fn, turning the client library's exception into fb::Error (or the
// subclass of its kind).
template <typename Fn>
auto guarded(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const Firebird::FbException& e) {
        throwTyped(toError(e));
    }
}

} // namespace fb::detail
