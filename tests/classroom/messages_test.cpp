// The programs' words in the user's language: which language the locale
// variables choose, as gettext chooses, and the embedded Russian catalogue.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "classroom/lesson_choice.hpp"
#include "classroom/messages.hpp"

namespace pl {
namespace {

// Checks the path from locale settings to the words a user reads. The first test passes the
// variables' values straight to languageFromEnvironment, so the machine's own environment plays no
// part. The other two call useLanguage, whose choice stays in force for the text functions called
// after it. Each expectation there therefore depends on the latest useLanguage call, and the order
// of lines matters.
TEST(Messages, TheLanguageComesFromTheVariablesInGettextsOrder) {
    struct Case {
        // A null pointer is a variable that is not set; "" is one set to nothing, which must
        // choose the same as null.
        char const *language, *lcAll, *lcMessages, *lang;
        char const* chosen;
    };
    Case const cases[] = {
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, "C.UTF-8", nullptr, "ru_RU.UTF-8", "en"},          // LC_ALL first
        {nullptr, "", "ru_RU.UTF-8", "en_US.UTF-8", "ru"},           // an empty one is not set
        {"ru:en", nullptr, nullptr, "en_US.UTF-8", "ru"},            // LANGUAGE's list wins ...
        {"ru", nullptr, nullptr, "C", "en"},                          // ... but not over the C locale
        {"", nullptr, nullptr, "RU_ru", "ru"},
        {nullptr, nullptr, nullptr, "ru@cyrillic", "ru"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(languageFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang), c.chosen)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(Messages, RussianComesFromTheEmbeddedCatalogueAndEnglishStaysAsWritten) {
    LessonSettings settings;
    useLanguage("ru_RU.UTF-8");
    EXPECT_TRUE(speaksRussian());
    // 17 is one past the top of the range, and the last argument is the name the message puts
    // before its reason.
    EXPECT_EQ(chooseSetting(settings, "variant", "17", "--variant"), "--variant: нужно целое число от 1 до 16, а не «17»");
    // With Russian chosen, a text the catalogue lacks comes back unchanged.
    EXPECT_EQ(tr("a text nobody translated"), "a text nobody translated");
    useLanguage("en");
    EXPECT_EQ(chooseSetting(settings, "variant", "17", "--variant"), "--variant takes a whole number from 1 to 16, not '17'");
    EXPECT_EQ(fill("{} and {}", {"one", "two"}), "one and two");
    // A placeholder without a value stays in the text as "{}".
    EXPECT_EQ(fill("{} and {}", {"one"}), "one and {}");
}

TEST(Messages, TheSystemsReasonsForTheCommonFailuresAreRussianTheRestTheCLibrarys) {
    struct Case {
        std::error_code error;
        // Null means no Russian wording: the error's own message is expected even with Russian
        // chosen.
        char const* russian;
    };
    Case const cases[] = {
        {{ENOENT, std::generic_category()}, "нет такого файла или папки"},
        {{ENOSPC, std::generic_category()}, "на диске нет места"},
        {std::make_error_code(std::errc::permission_denied), "нет прав доступа"},
        {{EDOM, std::generic_category()}, nullptr},  // no file's failure: the C library's words
    };
    for (Case const& c : cases) {
        useLanguage("ru");
        // Kept in a string because the language changes to English before the last comparison
        // needs it.
        std::string const russian = systemReason(c.error);
        // The overload for a bare errno value must agree with the one for an error_code.
        EXPECT_EQ(systemReason(c.error.value()), russian) << c.error.value();
        useLanguage("en");
        EXPECT_EQ(systemReason(c.error.value()), std::strerror(c.error.value()));
        EXPECT_EQ(systemReason(c.error), c.error.message());
        EXPECT_EQ(russian, c.russian ? std::string(c.russian) : c.error.message()) << c.error.value();
    }
}

}  // namespace
}  // namespace pl
