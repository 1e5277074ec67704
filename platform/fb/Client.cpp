#include "platform/fb/Client.h"

#include "platform/fb/Encoding.h"
#include "platform/fb/LockFolder.h"

#include <cstring>

namespace fb::detail {

Firebird::IMaster* master()
{
    // The engine reads its lock folder when it is first loaded.
    static Firebird::IMaster* m = (chooseLockFolder(), Firebird::fb_get_master_interface());
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Status::Status()
    : status_(master()->getStatus()), wrapper_(status_)
{
}

Status::~Status()
{
    wrapper_.dispose();
}

Error toError(Firebird::IStatus* status)
{
    char buffer[4096] = {};
    util()->formatStatus(buffer, sizeof buffer - 1, status);
    std::vector<std::intptr_t> codes;
    std::vector<QString> arguments;
    // The error vector is a sequence of (kind, value) pairs ending in isc_arg_end;
    // the codes of interest are the isc_arg_gds entries, the texts the
    // isc_arg_string and isc_arg_cstring ones.
    for (const std::intptr_t* v = status->getErrors(); v && *v != isc_arg_end;) {
        const std::intptr_t kind = *v++;
        const std::intptr_t value = *v++;
        if (kind == isc_arg_gds) {
            codes.push_back(value);
        } else if (kind == isc_arg_string) {
            const auto* text = reinterpret_cast<const char*>(value);
            arguments.push_back(fromWin1251(std::string_view(text, std::strlen(text))));
        } else if (kind == isc_arg_cstring) {
            // length-prefixed string: kind, length, pointer
            const auto* text = reinterpret_cast<const char*>(*v++);
            arguments.push_back(fromWin1251(std::string_view(text, static_cast<std::size_t>(value))));
        }
    }
    QString sqlState;
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, status->getErrors());
    sqlState = QString::fromLatin1(state);
    return Error(fromWin1251(std::string_view(buffer, std::strlen(buffer))).trimmed(), std::move(codes), sqlState,
                 std::move(arguments));
}

Error toError(const Firebird::FbException& e)
{
    return toError(e.getStatus());
}

} // namespace fb::detail
