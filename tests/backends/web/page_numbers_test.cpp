// The numbers the page reads from the program: every screen key and command
// under its own name, and the pad's count the page lays out room for is the
// most keys any wait offers.
#include <gtest/gtest.h>

#include <string>

#include "classroom/key_layout.hpp"
#include "classroom/tap_rule.hpp"
#include "classroom/teacher_command.hpp"
#include "backends/web/page_numbers.hpp"

namespace pl::web {
namespace {

std::string entry(std::string_view name, int number) { return "\"" + std::string(name) + "\":" + std::to_string(number); }

TEST(PageNumbers, NameEveryScreenKeyAndCommandByItsNumber) {
    std::string const numbers = pageNumbers();
    for (int key = 0; key < kScreenKeyCount; ++key)
        EXPECT_NE(numbers.find(entry(screenKeyName(static_cast<ScreenKey>(key)), key)), std::string::npos) << key;
    for (TeacherCommandInfo const& info : kTeacherCommands) {
        if (info.name.empty()) continue;
        EXPECT_NE(numbers.find(entry(info.name, static_cast<int>(info.command))), std::string::npos) << info.name;
    }
    // "Ещё попытка" is the classroom's own key, the one tapScreenKey takes as the teacher's command.
    EXPECT_NE(numbers.find(entry("nextTryKey", static_cast<int>(ScreenKey::nextTry))), std::string::npos);
    EXPECT_NE(numbers.find(entry("least", kScreenKeyLeast)), std::string::npos);
}

TEST(PageNumbers, ThePadIsTheLargestWait) {
    std::size_t most = 0;
    for (WaitHint const wait : {WaitHint::busy(), WaitHint::title(), WaitHint::menu(1), WaitHint::menu(5),
                                WaitHint::speedEntry(0), WaitHint::speedEntry(3), WaitHint::screenEnd()})
        most = std::max(most, screenKeysFor(wait).size());
    EXPECT_NE(pageNumbers().find(entry("padKeys", static_cast<int>(most))), std::string::npos);
}

}  // namespace
}  // namespace pl::web
