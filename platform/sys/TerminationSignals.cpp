/*
 * The pipe ends and the saved handlers live at file scope so that the C handler can reach them.
 * pipeEnds[0] at or above zero marks a live object.
 */
#include "platform/sys/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace sys {
namespace {

int pipeEnds[2] = {-1, -1};
struct sigaction previous[3];

extern "C" void onTerminationSignal(int signalNumber)
{
    // Async-signal-safe only: one write, errno left as it was.
    const int savedErrno = errno;
    // The handled signal numbers fit in one byte.
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

} // namespace

const int TerminationSignals::kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (pipeEnds[0] >= 0)
        throw std::logic_error("TerminationSignals: one object at a time");
    // Non-blocking: a full pipe loses a byte instead of stalling the handler, and the read loop
    // stops once the pipe is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("TerminationSignals: no pipe");
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the client library's calls carry on undisturbed
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers are put back before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char number = 0;
    // Emits once for each byte waiting, so signals that arrive together each reach the slot.
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit terminationRequested(number);
}

} // namespace sys
