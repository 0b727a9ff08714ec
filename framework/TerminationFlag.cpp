/*
 * Holds the flag in a volatile sig_atomic_t, the one type a signal handler may write.
 */
#include "framework/TerminationFlag.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_signalled = 0;

} // namespace

bool TerminationSignalled() {
    return g_signalled != 0;
}

void SetTerminationSignalled(bool on) {
    g_signalled = on ? 1 : 0;
}
