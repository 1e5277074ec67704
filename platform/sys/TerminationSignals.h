#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a system shutdown, Ctrl+C, a closed
// terminal) as a Qt signal on the event loop. The handler does the one thing
// a signal handler may safely do: it writes the signal's number into a pipe.
// A socket notifier on the pipe's other end emits terminationRequested()
// from the event loop, where the program can end as it ends by its menu.
//
// One object at a time; it installs the handlers when made and puts the
// previous ones back when destroyed.

#include <QObject>

class QSocketNotifier;

namespace sys {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signals handled, in the order of the handlers installed.
    static const int kSignals[3];

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace sys
