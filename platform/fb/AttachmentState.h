#pragma once
// Shared state of an attachment: statements keep it alive and see when the
// attachment has gone, so they release their handles instead of freeing them.

#include "platform/fb/Attachment.h"

namespace fb::detail {

struct AttachmentState {
    Firebird::IAttachment* handle = nullptr;
    ConnectParams params;
    Charset charset = Charset::Win1251;
};

} // namespace fb::detail
