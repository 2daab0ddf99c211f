// replay_main.cpp -- main() of projectile-replay.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <new>
#include <string_view>

#include "classroom/messages.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/replay.hpp"

int main(int argc, char** argv) {
    // A closed standard descriptor gets /dev/null, read-only, in its place:
    // a file the tool opens never takes its number (and so its output), and
    // writing the result line to a closed standard output still fails, so
    // the exit status can tell.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0) {
            int const opened = ::open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    // A reader that goes away gives a write error with its reason, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    // A signal that ends the run takes the temporary files with it.
    pl::removeTemporariesOnSignals();
    pl::useLanguage(pl::userLanguage());
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return pl::replayMain(args, std::cout, std::cerr);
    } catch (std::bad_alloc const&) {
        // Written without taking memory: there is none.
        for (std::string_view const part : {std::string_view("projectile-replay: "), pl::tr("out of memory"), std::string_view("\n")})
            [[maybe_unused]] auto const n = ::write(2, part.data(), static_cast<unsigned>(part.size()));
        return 1;
    }
}
