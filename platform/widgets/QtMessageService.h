#pragma once
// The message service of the running program: QMessageBox with Ukrainian
// buttons, parented to the active window.

#include "platform/widgets/MessageService.h"

#include <QMessageBox>

#include <memory>

namespace widgets {

class QtMessageService : public MessageService {
public:
    Answer show(const Message& message) override;
    void beep() override;

    // The box a message is shown in, built but not shown.
    static std::unique_ptr<QMessageBox> buildBox(const Message& message, QWidget* parent = nullptr);
    // The answer a pressed button stands for.
    static Answer answerFor(const QMessageBox& box, const QAbstractButton* clicked);
};

} // namespace widgets
