// x_errors.cpp -- the lesson's X error handler, reached through SDL's window information.
#include "backends/window/x_errors.hpp"

#include "classroom/messages.hpp"

#include <SDL_syswm.h>

#include <cstdlib>
#include <string_view>
#include <unistd.h>

#if defined(PL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define PL_ASK_X11 1
#endif

namespace pl::sdl {
namespace {

unsigned long g_passedOver = 0;

#ifdef PL_ASK_X11
XErrorHandler g_previous = nullptr;
XIOErrorHandler g_previousIo = nullptr;
bool g_installed = false;
Window g_lesson = 0;  // the lesson's window

// Errors that name a window (or a drawable, which a window is) as their resource.
bool aboutAWindow(XErrorEvent const& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

int handleError(Display* display, XErrorEvent* error) {
    if (aboutAWindow(*error) && error->resourceid != g_lesson) {
        ++g_passedOver;
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

// Xlib ends the program after this returns; it says why, once.
int handleLostDisplay(Display*) {
    std::string_view const words = tr("the connection to the X display was lost");
    for (std::string_view const part : {std::string_view("projectile-lesson: "), words, std::string_view("\n")})
        [[maybe_unused]] auto const written = ::write(2, part.data(), part.size());
    std::_Exit(1);
}
#endif

}  // namespace

void watchXErrors(SDL_Window* window) {
#ifdef PL_ASK_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    g_lesson = info.info.x11.window;
    if (g_installed) return;
    // Errors already queued are still the previous handler's.
    XSync(info.info.x11.display, False);
    g_previous = XSetErrorHandler(handleError);
    g_previousIo = XSetIOErrorHandler(handleLostDisplay);
    g_installed = true;
#else
    (void)window;
#endif
}

void stopWatchingXErrors() {
#ifdef PL_ASK_X11
    if (!g_installed) return;
    XSetErrorHandler(g_previous);
    XSetIOErrorHandler(g_previousIo);
    g_installed = false;
    g_lesson = 0;
#endif
}

unsigned long xErrorsPassedOver() { return g_passedOver; }

}  // namespace pl::sdl
