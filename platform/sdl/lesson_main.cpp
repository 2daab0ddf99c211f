// lesson_main.cpp -- projectile-lesson: the lesson in a window.
//
// Builds the window back end, wraps it in the services and runs the program.
// Exit status 0 when the program ends or the window is closed; 1 with one line
// on stderr when no window can be opened.
#include <cstdio>

#include "platform/platform.hpp"
#include "platform/sdl/sdl_backend.hpp"

int main(int, char**) {
    try {
        pl::sdl::SdlBackend backend;
        pl::Platform p(backend);
        backend.attach(p.machine());
        try {
            return pl::runProgram(p);
        } catch (pl::ProgramStop const& stop) {
            return stop.reason == pl::ProgramStop::Reason::closed ? 0 : 1;
        }
    } catch (pl::sdl::WindowError const& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
