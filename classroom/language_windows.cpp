// language_windows.cpp -- the user's language on Windows: the language of the
// user's interface, unless LANGUAGE, LC_ALL, LC_MESSAGES or LANG says
// otherwise (as under a POSIX shell).
#include <windows.h>

#include <cstdlib>

#include "classroom/messages.hpp"

namespace pl {

std::string userLanguage() {
    for (char const* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (char const* v = std::getenv(name); v != nullptr && *v != '\0')
            return languageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                           std::getenv("LANG"));
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? "ru" : "en";
}

}  // namespace pl
