#include "app/main/EndOnSignal.h"

#include "app/main/MainForm.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>

namespace app {
namespace {

Q_LOGGING_CATEGORY(lcEnding, "tarvex.ending")

} // namespace

EndOnSignal::EndOnSignal(TMainForm& window) : window_(window)
{
    connect(&signals_, &sys::TerminationSignals::terminationRequested, this, &EndOnSignal::begin);
}

EndOnSignal::~EndOnSignal() = default;

void EndOnSignal::begin(int signalNumber)
{
    qCInfo(lcEnding) << "signal" << signalNumber << "- ending as \"Вихід\" does, without questions";
    if (ending_)
        return;
    ending_ = true;
    messagesInstalled_ = std::make_unique<widgets::ScopedMessageService>(quietMessages_);
    dialogsInstalled_ = std::make_unique<widgets::ScopedDialogRunner>(refusingDialogs_);
    finishWhenNoModalWindow();
}

void EndOnSignal::finishWhenNoModalWindow()
{
    // A window that will not close within two seconds does not stop the
    // ending: the quit below ends its event loop too.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && ++modalAttempts_ <= 100) {
        // Its own event loop returns (a dialog as cancelled, a message as
        // closed) before the ending goes on.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(20, this, &EndOnSignal::finishWhenNoModalWindow);
        return;
    }
    window_.endWithoutQuestions();
    QCoreApplication::quit();
}

} // namespace app
