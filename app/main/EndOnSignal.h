#pragma once
// Ending the program on SIGTERM, SIGINT or SIGHUP (a logout, a system
// shutdown, Ctrl+C) as "Вихід" ends it, but asking nothing: unsaved edits of
// the object are not written, its lock and the session are released, the
// window's settings are saved, and the program quits.
//
// The signal arrives on the event loop (sys::TerminationSignals). From that
// moment no message or dialog is shown (they go to the log, questions are
// answered No, dialogs are refused); a modal window already open is closed,
// and the ending runs once control is back in the main event loop, so no
// step of the ending runs under a dialog that is still on the stack.

#include "platform/sys/TerminationSignals.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/LoggedMessages.h"

#include <QObject>
#include <memory>

namespace app {

class TMainForm;

class EndOnSignal : public QObject {
    Q_OBJECT
public:
    explicit EndOnSignal(TMainForm& window);
    ~EndOnSignal() override;

    bool ending() const { return ending_; }

private:
    // Dialogs refused while the program ends.
    class RefusingDialogs : public widgets::DialogRunner {
    public:
        int exec(QDialog&) override { return QDialog::Rejected; }
    };

    void begin(int signalNumber);
    void finishWhenNoModalWindow();

    TMainForm& window_;
    sys::TerminationSignals signals_;
    bool ending_ = false;
    int modalAttempts_ = 0;
    widgets::LoggedMessages quietMessages_;
    RefusingDialogs refusingDialogs_;
    std::unique_ptr<widgets::ScopedMessageService> messagesInstalled_;
    std::unique_ptr<widgets::ScopedDialogRunner> dialogsInstalled_;
};

} // namespace app
