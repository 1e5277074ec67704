/*
 * The shorthand methods each build one Message and pass it to the virtual show. messages() picks
 * the installed service or the real one, and setMessageService swaps it.
 */
#include "platform/widgets/MessageService.h"

#include "platform/widgets/QtMessageService.h"

#include <QStringList>

#include <utility>

namespace widgets {

QString Message::fullText() const
{
    QStringList lines;
    // Empty parts are skipped: text "A", no description and question "Q?" give "A\nQ?".
    for (const QString* part : {&text, &description, &question})
        if (!part->isEmpty())
            lines << *part;
    return lines.join(u'\n');
}

void MessageService::stop(const QString& caption, const QString& text)
{
    show({MessageKind::Stop, caption, text, {}, {}, Choices::YesNoCancel});
}

void MessageService::warning(const QString& caption, const QString& text)
{
    show({MessageKind::Warning, caption, text, {}, {}, Choices::YesNoCancel});
}

void MessageService::information(const QString& caption, const QString& text)
{
    show({MessageKind::Information, caption, text, {}, {}, Choices::YesNoCancel});
}

Answer MessageService::confirm(const QString& caption, const QString& text, Choices choices)
{
    return show({MessageKind::Confirmation, caption, text, {}, {}, choices});
}

Answer MessageService::confirm(const QString& caption, const QString& condition, const QString& description,
                               const QString& question, Choices choices)
{
    return show({MessageKind::Confirmation, caption, condition, description, question, choices});
}

bool MessageService::confirmed(const QString& caption, const QString& text, Choices choices)
{
    // No, Cancel and Ok all give false.
    return confirm(caption, text, choices) == Answer::Yes;
}

namespace {

MessageService* g_installed = nullptr;

} // namespace

MessageService& messages()
{
    // Built on the first call to messages(), even when a service is installed at that moment.
    static QtMessageService real;
    return g_installed ? *g_installed : real;
}

MessageService* setMessageService(MessageService* service)
{
    // The previous service is answered so the caller can put it back; ScopedInstall relies on
    // this.
    return std::exchange(g_installed, service);
}

} // namespace widgets
