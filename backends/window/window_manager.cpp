// window_manager.cpp -- asking the X display for its window manager.
#include "backends/window/window_manager.hpp"

#include <SDL_syswm.h>

#if defined(PL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define PL_ASK_X11 1
#endif

namespace pl::sdl {
namespace {

#ifdef PL_ASK_X11
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window named by `window`'s property _NET_SUPPORTING_WM_CHECK, or 0.
Window supportingWindow(Display* display, Window window, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        named = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return named;
}
#endif

}  // namespace

bool windowManagerRuns(SDL_Window* window) {
#ifdef PL_ASK_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    Display* const display = info.info.x11.display;
    Atom const check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager that has gone leaves its window's name behind: the
    // named window must exist and name itself. Errors about a gone window are
    // expected here and passed over.
    XSync(display, False);
    auto* const previous = XSetErrorHandler(ignoreErrors);
    Window const named = supportingWindow(display, DefaultRootWindow(display), check);
    bool const runs = named != 0 && supportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs;
#else
    (void)window;
    return true;
#endif
}

}  // namespace pl::sdl
