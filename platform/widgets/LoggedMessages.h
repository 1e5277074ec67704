#pragma once
// Messages nobody is there to read: while the program ends on a signal, or
// closes over a connection that is already gone and reported, the steps it
// runs may still want to say something. This service writes each message to
// the log (category "tarvex.messages") instead of showing it, and answers
// every question with the answer given, which writes nothing.

#include "platform/widgets/MessageService.h"

namespace widgets {

class LoggedMessages : public MessageService {
public:
    explicit LoggedMessages(Answer answerToQuestions = Answer::No) : answer_(answerToQuestions) {}
    Answer show(const Message& message) override;
    void beep() override {}

private:
    Answer answer_;
};

} // namespace widgets
