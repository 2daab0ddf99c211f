// x_errors.hpp -- X errors about windows that are not the lesson's.
//
// A window manager puts the lesson's window in a frame of its own and takes
// the frame away when the window is withdrawn. SDL asks about the frame (where
// the window stands on the screen) and may do so just after it went: the X
// server then reports an error about a window that is not the lesson's, and
// Xlib's handler, left to itself, ends the program. The handler installed here
// passes over errors about other clients' windows and hands every other error,
// the lesson's own, to the handler that was there before (SDL's, then
// Xlib's). A lost connection to the display ends the program with one line
// and status 1.
#pragma once

#include <SDL.h>

namespace pl::sdl {

// Installs the handlers for the X display of `window` (on the X11 driver; on
// any other, nothing happens) and takes `window` as the lesson's. Called again
// for a new window, it only takes the new window as the lesson's.
void watchXErrors(SDL_Window* window);
// Puts the previous handlers back, before the display closes.
void stopWatchingXErrors();
// How many errors about other windows were passed over.
unsigned long xErrorsPassedOver();

}  // namespace pl::sdl
