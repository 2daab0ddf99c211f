// signals.cpp -- the stop signals of the window back end.
#include "platform/sdl/signals.hpp"

#include <csignal>

namespace pl::sdl {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
struct sigaction g_oldInterrupt {};
struct sigaction g_oldTerminate {};

extern "C" void requestStop(int) { g_stopRequested = 1; }

}  // namespace

void installSignalHandlers() {
    g_stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait in the desktop's queue returns at once
    sigaction(SIGINT, &action, &g_oldInterrupt);
    sigaction(SIGTERM, &action, &g_oldTerminate);
}

void restoreSignalHandlers() {
    sigaction(SIGINT, &g_oldInterrupt, nullptr);
    sigaction(SIGTERM, &g_oldTerminate, nullptr);
}

bool stopRequested() { return g_stopRequested != 0; }

}  // namespace pl::sdl
