/*
 * Turns SIGTERM, SIGINT and SIGHUP into event-loop calls. One handler sets the termination flag
 * and writes the signal's number to a nonblocking self-pipe. A QSocketNotifier on the pipe's read
 * end runs Drain, which passes each number to the owner's function. The destructor restores the
 * saved dispositions, then closes the pipe.
 */
#include "framework/TerminationSignals.h"
#include "framework/TerminationFlag.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

// Async-signal-safe: the flag, one write, errno kept.
void OnSignal(int signal) {
    // errno is saved because write may change it under the code the signal interrupted.
    const int saved = errno;
    SetTerminationSignalled(true);
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_pipe[1] >= 0)
        (void)!::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : m_onSignal(std::move(onSignal)) {
    SetTerminationSignalled(false);
    // Without a pipe no handler is installed, and the destructor sees g_pipe[0] < 0 and returns at
    // once.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (g_pipe[0] < 0)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    SetTerminationSignalled(false);
}

void TerminationSignals::Drain() {
    unsigned char numbers[16];
    ssize_t n = 0;
    // The read end is nonblocking, so read returns -1 once the pipe is empty and the loop ends.
    while ((n = ::read(g_pipe[0], numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (m_onSignal)
                m_onSignal(numbers[i]);
}
