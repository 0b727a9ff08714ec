// Whether SIGTERM, SIGINT or SIGHUP has come: set by the signal's handler at
// once, before the event loop hears of it, so that plain code that sends or
// waits within one turn of the loop can stop there. Async-signal-safe.
#pragma once

bool TerminationSignalled();
void SetTerminationSignalled(bool on);
