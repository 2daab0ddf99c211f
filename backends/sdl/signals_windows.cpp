// signals_windows.cpp -- the stop requests of the window back end on Windows:
// Ctrl+C, Ctrl+Break and the closing of the console the lesson was started
// from ask the window to close, as SIGINT and SIGTERM do elsewhere. The
// handler runs on a thread of its own and only sets the flag.
#include "backends/sdl/signals.hpp"

#include <windows.h>

#include <atomic>

namespace pl::sdl {
namespace {

std::atomic<bool> g_stopRequested{false};
bool g_installed = false;

BOOL WINAPI requestStop(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        g_stopRequested = true;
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

}  // namespace pl::sdl
