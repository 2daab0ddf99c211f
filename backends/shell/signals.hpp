// signals.hpp -- SIGINT and SIGTERM ask the window to close. The handler only
// sets a flag; the back end looks at it whenever it has control, and ends the
// program as a closed window would. The handlers go in before anything else
// happens (before SDL starts and the window opens), so that a signal at any
// moment ends the lesson the same way. A signal that the parent set to be
// ignored (a launcher's "nohup", a shell's background job) stays ignored.
// A lesson that has not stopped 10 s after the signal (stuck in a call into the
// desktop's libraries) is ended by the signal, with one line on stderr.
#pragma once

namespace pl::shell {

// Installs the handlers once (keeping the previous ones); later calls do
// nothing, so that a signal that came while the window was opening still counts.
void installSignalHandlers();
// Puts the previous handlers back; the next install starts afresh.
void restoreSignalHandlers();
// Whether a signal has asked to stop since the handlers were installed.
bool stopRequested();
// `wake` is called once a stop is asked for, on a thread of its own (never in
// the signal handler), so that a back end waiting for its desktop's events
// with no time limit wakes and sees stopRequested(). Null: nobody is woken.
// False when nothing can call it (the watchdog could not start): the back end
// must then look at stopRequested() now and again by itself.
bool setStopWaker(void (*wake)());

}  // namespace pl::shell
