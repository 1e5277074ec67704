/*
 * Records every message and answers non-confirmations with Ok at once. A confirmation takes the
 * next queued answer in order. It is checked against the expected text and the buttons the
 * question offers, and any mismatch goes through fail(), which records the reason and throws.
 */
#include "platform/widgets/ScriptedMessageService.h"

namespace widgets {

void ScriptedMessageService::answerNext(Answer answer, const QString& expectedText)
{
    m_answers.append({answer, expectedText});
}

Answer ScriptedMessageService::show(const Message& message)
{
    // Recorded before any check, so a failing question still appears in shown().
    m_shown.append(message);
    if (message.kind != MessageKind::Confirmation)
        return Answer::Ok;

    if (m_answers.isEmpty())
        fail(QStringLiteral("unscripted question: ") + message.fullText());
    // Taken before the checks, so a rejected answer is consumed too.
    const Scripted next = m_answers.takeFirst();
    if (!next.expectedText.isEmpty() && !message.fullText().contains(next.expectedText)) {
        fail(QStringLiteral("expected a question with \"%1\", asked: %2")
                 .arg(next.expectedText, message.fullText()));
    }
    // Ok is never accepted for a confirmation; Cancel only for YesNoCancel.
    const bool offered = next.answer == Answer::Yes || next.answer == Answer::No
        || (next.answer == Answer::Cancel && message.choices == Choices::YesNoCancel);
    if (!offered)
        fail(QStringLiteral("scripted answer is not one of the question's buttons: ") + message.fullText());
    return next.answer;
}

QList<Message> ScriptedMessageService::shown(MessageKind kind) const
{
    QList<Message> result;
    for (const Message& m : m_shown)
        if (m.kind == kind)
            result.append(m);
    return result;
}

void ScriptedMessageService::reset()
{
    m_shown.clear();
    m_answers.clear();
    m_failures.clear();
    m_beeps = 0;
}

void ScriptedMessageService::fail(const QString& why)
{
    // Appended before the throw so it survives a swallowed exception.
    m_failures.append(why);
    throw UnscriptedQuestion(why.toStdString());
}

} // namespace widgets
