#include "platform/fb/Error.h"

#include <algorithm>

namespace fb {

Error::Error(const QString& message, std::vector<std::intptr_t> codes, QString sqlState)
    : std::runtime_error(message.toStdString()),
      message_(message),
      codes_(std::move(codes)),
      sqlState_(std::move(sqlState))
{
}

bool Error::hasCode(std::intptr_t c) const
{
    return std::find(codes_.begin(), codes_.end(), c) != codes_.end();
}

bool Error::isConflict() const
{
    return hasCode(code::lockConflict) || hasCode(code::deadlock) || hasCode(code::updateConflict);
}

} // namespace fb
