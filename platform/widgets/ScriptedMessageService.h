#pragma once
// A message service for tests. It records every message shown and answers
// confirmations from a queue of scripted answers. A confirmation nobody
// scripted, or one whose text is not the expected one, throws
// UnscriptedQuestion and is also kept in failures(), so it stays visible
// even when the code under test swallows the exception.
//
// Typical fixture:
//   widgets::ScriptedMessageService messages;
//   widgets::ScopedMessageService installed{messages};
//   messages.answerNext(widgets::Answer::Yes, "Видалити запис ?");
//   ... run the code ...
//   EXPECT_TRUE(messages.failures().isEmpty());
//   EXPECT_EQ(messages.pendingAnswers(), 0);

#include "platform/widgets/MessageService.h"

#include <QStringList>

#include <stdexcept>

namespace widgets {

class UnscriptedQuestion : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedMessageService : public MessageService {
public:
    // Queues the answer to the next confirmation. With `expectedText`, that
    // confirmation's full text must contain it.
    void answerNext(Answer answer, const QString& expectedText = {});

    Answer show(const Message& message) override;
    void beep() override { ++m_beeps; }

    const QList<Message>& shown() const { return m_shown; }
    QList<Message> shown(MessageKind kind) const;
    const Message* last() const { return m_shown.isEmpty() ? nullptr : &m_shown.last(); }
    int beeps() const { return m_beeps; }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    const QStringList& failures() const { return m_failures; }

    // Forgets what was shown, the beeps, the queue and the failures.
    void reset();

private:
    struct Scripted {
        Answer answer;
        QString expectedText;
    };

    [[noreturn]] void fail(const QString& why);

    QList<Message> m_shown;
    QList<Scripted> m_answers;
    QStringList m_failures;
    int m_beeps = 0;
};

} // namespace widgets
