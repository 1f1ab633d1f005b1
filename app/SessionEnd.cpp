/*
 * Carries a signal from its handler to the event loop through a socket pair, because little is
 * allowed inside a handler. The constructor makes the pair and the notifier before it installs the
 * handlers, and the destructor goes the other way round.
 */
#include "app/SessionEnd.h"

#include <QSocketNotifier>

#include <cerrno>
#include <iterator>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction previousHandling[std::size(EndSignals)];

// The handler may only write to the pipe; the event loop reads the other end.
int pipeEnds[2] = {-1, -1};

void OnEndSignal(int)
{
    // write can change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = savedErrno;
}

void HandleEndSignals()
{
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(EndSignals); ++i)
        sigaction(EndSignals[i], &action, &previousHandling[i]);
}

void RestorePreviousHandling()
{
    for (std::size_t i = 0; i < std::size(EndSignals); ++i)
        sigaction(EndSignals[i], &previousHandling[i], nullptr);
}

}

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the socket, so signals that came close together give one EndRequested. The
        // socket does not block, so the loop ends once nothing is left.
        while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
        }
        emit EndRequested();
    });
    HandleEndSignals();
}

SessionEnd::~SessionEnd()
{
    // Without a notifier the pair was never made and no handler was installed.
    if (!m_notifier)
        return;
    // Must come before the close, or a late signal would write to a closed descriptor.
    RestorePreviousHandling();
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
