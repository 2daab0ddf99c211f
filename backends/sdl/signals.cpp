// signals.cpp -- the stop signals of the window back end.
#include "backends/sdl/signals.hpp"

#include <csignal>

namespace pl::sdl {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
bool g_installed = false;
struct sigaction g_oldInterrupt {};
struct sigaction g_oldTerminate {};

extern "C" void requestStop(int) { g_stopRequested = 1; }

void install(int signal, struct sigaction& old) {
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;  // ignored by the parent: stays ignored
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // Calls into the libraries go on after the handler; a wait in the
    // desktop's queue (poll) still returns at once, and every wait is short.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
    if (g_installed) return;
    g_installed = true;
    g_stopRequested = 0;
    install(SIGINT, g_oldInterrupt);
    install(SIGTERM, g_oldTerminate);
}

void restoreSignalHandlers() {
    if (!g_installed) return;
    sigaction(SIGINT, &g_oldInterrupt, nullptr);
    sigaction(SIGTERM, &g_oldTerminate, nullptr);
    g_installed = false;
}

bool stopRequested() { return g_stopRequested != 0; }

}  // namespace pl::sdl
