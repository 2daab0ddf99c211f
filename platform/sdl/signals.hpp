// signals.hpp -- SIGINT and SIGTERM ask the window to close. The handler only
// sets a flag; the back end looks at it whenever it has control, and ends the
// program as a closed window would.
#pragma once

namespace pl::sdl {

// Installs the handlers (keeping the previous ones) and clears the flag.
void installSignalHandlers();
// Puts the previous handlers back.
void restoreSignalHandlers();
// Whether a signal has asked to stop since the handlers were installed.
bool stopRequested();

}  // namespace pl::sdl
