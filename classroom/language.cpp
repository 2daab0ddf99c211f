// language.cpp -- the user's language from the environment, as gettext reads it.
#include <cstdlib>

#include "classroom/messages.hpp"

namespace pl {

std::string userLanguage() {
#ifdef __EMSCRIPTEN__
    return "ru";  // the web page is Russian, as is its document's language
#else
    return languageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"));
#endif
}

}  // namespace pl
