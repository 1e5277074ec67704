/*
 * Writes each message to the log as one line and answers without waiting for anyone.
 */
#include "platform/widgets/LoggedMessages.h"

#include <QLoggingCategory>

namespace widgets {
namespace {

Q_LOGGING_CATEGORY(lcMessages, "tarvex.messages")

} // namespace

Answer LoggedMessages::show(const Message& message)
{
    // Newlines become spaces, so a two-line text logs as "caption | line1 line2".
    qCInfo(lcMessages).noquote() << message.caption << '|' << message.fullText().replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Only confirmations get the answer set at construction; every other kind answers Ok.
    return message.kind == MessageKind::Confirmation ? answer_ : Answer::Ok;
}

} // namespace widgets
