// messages.hpp -- the programs' words outside the lesson's page (--help, the
// lines that tell of a bad option or a failure) in the user's language.
//
// They are written in English in the source, inside tr("..."), and translated
// to Russian in the gettext catalogue po/ru.po. The build compiles it with
// msgfmt and embeds the compiled catalogue in the programs, so they speak
// Russian wherever they run: from the build folder, from the package, on
// Windows and in the web page, with nothing to install beside them and no
// path to find. The language is chosen once, at start: Russian when the
// user's locale is Russian (language.cpp: the LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG variables, as gettext reads them; language_windows.cpp: the
// system's language), English otherwise.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace pl {

// Speak `language` from now on: "ru" (or a locale name of it, "ru_RU.UTF-8")
// for Russian, anything else for English.
void useLanguage(std::string_view language);
bool speaksRussian();

// The text in the chosen language: `english` itself without a translation.
// The result lives as long as the program.
std::string_view tr(std::string_view english);

// `text` with each "{}" replaced by the next of `values`, in order.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);

// The system's words for the failure `error` (an errno value), on one line:
// in Russian the common failures of files, pipes and memory, otherwise the C
// library's own words.
std::string systemReason(int error);
// The same for an error code: the words of its portable condition where it
// has one of those, else the code's own message.
std::string systemReason(std::error_code const& error);

// The language gettext would choose from these variables (null when not set):
// LC_ALL, else LC_MESSAGES, else LANG names the locale; "C" or "POSIX" (or
// none) is English; otherwise LANGUAGE, a list like "ru:en", wins when set.
// The first language of the list, or the locale's, lowercased ("ru", "en").
std::string languageFromEnvironment(char const* language, char const* lcAll, char const* lcMessages, char const* lang);

// The user's language from the system: the environment, or on Windows the
// language of the user's interface.
std::string userLanguage();

}  // namespace pl
