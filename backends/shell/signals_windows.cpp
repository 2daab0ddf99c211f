// signals_windows.cpp -- the stop requests of the window back end on Windows:
// Ctrl+C, Ctrl+Break and the closing of the console the lesson was started
// from ask the window to close, as SIGINT and SIGTERM do elsewhere. Windows
// runs the handler on a thread of its own: it sets the flag, and if the
// lesson has not ended 5 s later (stuck in a call into the system), it ends
// the process as Ctrl+C would, with one line on stderr.
#include "backends/shell/signals.hpp"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "classroom/messages.hpp"

namespace pl::shell {
namespace {

std::atomic<bool> g_stopRequested{false};
std::atomic<void (*)()> g_waker{nullptr};
bool g_installed = false;

BOOL WINAPI requestStop(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        g_stopRequested = true;
        if (auto* const wake = g_waker.load()) wake();
        ::Sleep(5000);
        std::fprintf(stderr, "projectile-lesson: %s\n", std::string(tr("still busy 5 s after the stop signal; ending now")).c_str());
        std::fflush(stderr);
        // Not ExitProcess: the stuck main thread may hold a lock it would wait for.
        ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void installSignalHandlers() {
    if (g_installed) return;
    g_installed = true;
    g_stopRequested = false;
    ::SetConsoleCtrlHandler(requestStop, TRUE);
}

void restoreSignalHandlers() {
    if (!g_installed) return;
    ::SetConsoleCtrlHandler(requestStop, FALSE);
    g_installed = false;
}

bool stopRequested() { return g_stopRequested; }

bool setStopWaker(void (*wake)()) {
    g_waker = wake;
    return true;
}

}  // namespace pl::shell
