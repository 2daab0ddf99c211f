// replay_main_windows.cpp -- main() of projectile-replay on Windows: the
// arguments from the wide command line, as UTF-8, so that file names in any
// script (Cyrillic among them) reach the tool whatever the system's code page.
#include <io.h>
#include <windows.h>

#include <iostream>
#include <new>
#include <string_view>

#include "classroom/messages.hpp"
#include "platform/windows_text.hpp"
#include "tools/output/output_file.hpp"
#include "tools/replay/replay.hpp"

int main() {
    // Ctrl+C, Ctrl+Break or a closed console takes the temporary files with it.
    pl::removeTemporariesOnSignals();
    // The help and the messages in the system's language, in UTF-8 as a console shows it.
    pl::useLanguage(pl::userLanguage());
    SetConsoleOutputCP(CP_UTF8);
    try {
        return pl::replayMain(pl::windows::commandLineArguments(), std::cout, std::cerr);
    } catch (std::bad_alloc const&) {
        // Written without taking memory: there is none.
        for (std::string_view const part : {std::string_view("projectile-replay: "), pl::tr("out of memory"), std::string_view("\n")})
            [[maybe_unused]] auto const n = ::_write(2, part.data(), static_cast<unsigned>(part.size()));
        return 1;
    }
}
