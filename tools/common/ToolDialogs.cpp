/*
 * Each dialog checks the unattended flag fixed at construction: with it, the text goes to standard
 * error and confirmations return true; without it, the shared message service shows the text under
 * the caption.
 */
#include "tools/common/ToolDialogs.h"

#include "platform/widgets/MessageService.h"
#include "tools/common/RunLog.h"

#include <cstdio>

namespace tools {
namespace {

void toStandardError(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

ToolDialogs::ToolDialogs(QString caption, bool unattended)
    : caption_(std::move(caption)), unattended_(unattended)
{
}

void ToolDialogs::stop(const QString& text)
{
    // Only stop messages are logged, in both modes, and only once logStopsTo has given a log.
    if (log_) log_->append(text);
    if (unattended_)
        toStandardError(text);
    else
        widgets::messages().stop(caption_, text);
}

void ToolDialogs::information(const QString& text)
{
    if (unattended_)
        toStandardError(text);
    else
        widgets::messages().information(caption_, text);
}

bool ToolDialogs::confirm(const QString& text)
{
    if (unattended_) {
        // The fixed answer text is printed after the question so the output shows what was
        // assumed.
        toStandardError(text + QStringLiteral(" — Так"));
        return true;
    }
    return widgets::messages().confirmed(caption_, text, widgets::Choices::YesNo);
}

bool ToolDialogs::confirm(const QString& condition, const QString& question)
{
    if (unattended_) {
        toStandardError(condition + u'\n' + question + QStringLiteral(" — Так"));
        return true;
    }
    // Any answer other than Yes counts as No.
    return widgets::messages().confirm(caption_, condition, {}, question, widgets::Choices::YesNo)
        == widgets::Answer::Yes;
}

} // namespace tools
