// window_manager.hpp -- whether a window manager looks after the window.
//
// Full screen is the window manager's job: SDL asks it to make the window
// cover the screen. Without one (a kiosk, a bare X session, a test's X server)
// nobody answers, the window keeps its size while SDL takes it for the
// screen's, and only part of the picture shows. The window then covers the
// screen itself, as a plain window of the screen's size without a frame.
#pragma once

#include <SDL.h>

namespace pl::sdl {

// False only where the desktop is known to have no window manager: an X
// display whose root window names none.
bool windowManagerRuns(SDL_Window* window);

}  // namespace pl::sdl
