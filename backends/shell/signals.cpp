// signals.cpp -- the stop signals of the window back end, and their watchdog.
#include "backends/shell/signals.hpp"

#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string_view>
#include <thread>

#include "classroom/messages.hpp"

namespace pl::shell {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
volatile std::sig_atomic_t g_signal = 0;
bool g_installed = false;
struct sigaction g_oldInterrupt {};
struct sigaction g_oldTerminate {};

// The watchdog: woken by the handler (sem_post is safe there), it gives the
// lesson kStopGrace to close its window; a lesson stuck inside a library call
// (a present the display never answers) is then ended by the signal itself.
sem_t g_wake;
std::atomic<bool> g_armed{false};
std::atomic<void (*)()> g_waker{nullptr};
constexpr auto kStopGrace = std::chrono::seconds(10);

extern "C" void requestStop(int signal) {
    g_stopRequested = 1;
    g_signal = signal;
    sem_post(&g_wake);
}

void* watch(void*) {
    for (;;) {
        while (sem_wait(&g_wake) != 0) {
        }
        if (auto* const wake = g_waker.load(); wake != nullptr && g_armed.load()) wake();
        auto const deadline = std::chrono::steady_clock::now() + kStopGrace;
        while (g_armed.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!g_armed.load()) continue;  // the handlers were put back before the signal
        // Written without taking memory: the stuck thread may hold the allocator's lock.
        std::string_view const words = tr("still busy 10 s after the stop signal; ending now");
        for (std::string_view const part : {std::string_view("projectile-lesson: "), words, std::string_view("\n")})
            [[maybe_unused]] auto const written = ::write(2, part.data(), part.size());
        int const signal = g_signal != 0 ? static_cast<int>(g_signal) : SIGTERM;
        std::signal(signal, SIG_DFL);
        ::kill(::getpid(), signal);
    }
}

// A small stack: the watchdog must start under a tight address-space limit
// too. Where it cannot, the lesson goes on without it.
bool g_watching = false;

void startWatchdog() {
    static bool const started = [] {
        if (sem_init(&g_wake, 0, 0) != 0) return false;
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return false;
        pthread_attr_setstacksize(&attributes, 64 * 1024);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        bool const made = pthread_create(&thread, &attributes, watch, nullptr) == 0;
        pthread_attr_destroy(&attributes);
        return made;
    }();
    g_watching = started;
}

void install(int signal, struct sigaction& old) {
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;  // ignored by the parent: stays ignored
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // Calls into the libraries go on after the handler; a wait in the
    // desktop's queue is ended by the watchdog's waker.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
    if (g_installed) return;
    g_installed = true;
    g_stopRequested = 0;
    startWatchdog();
    g_armed = true;
    install(SIGINT, g_oldInterrupt);
    install(SIGTERM, g_oldTerminate);
    // A log's reader that goes away gives a write error, which the lesson
    // tells, rather than an end without a word.
    signal(SIGPIPE, SIG_IGN);
}

void restoreSignalHandlers() {
    if (!g_installed) return;
    // A stop that came keeps the watchdog watching: closing the window may be
    // where the lesson hangs.
    if (g_stopRequested == 0) g_armed = false;
    sigaction(SIGINT, &g_oldInterrupt, nullptr);
    sigaction(SIGTERM, &g_oldTerminate, nullptr);
    g_installed = false;
}

bool stopRequested() { return g_stopRequested != 0; }

bool setStopWaker(void (*wake)()) {
    g_waker = wake;
    return g_watching;
}

}  // namespace pl::shell
