// The next student's name as the window's entry takes it: typed, erased, taken
// through the record's one check, or left as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "classroom/name_entry.hpp"

namespace pl {
namespace {

// What a person does in the entry: characters typed, "\b" Backspace.
struct Case {
    char const* what;
    char const* before;
    // Each element is one call: exactly "\b" erases, anything else is typed whole, as a group of
    // characters arriving together.
    std::vector<char const*> typed;
    std::optional<std::string> taken;  // none: refused, the entry still open
    // Empty unless a row sets it, so the accepted rows also check that no refusal is shown.
    std::u32string refusal{};
};

TEST(NameEntry, TakesWhatTheRecordKeepsOrSaysWhyNot) {
    // Must outlive the cases, which hold pointers into it.
    std::string const forty(40, 'a');
    // The name so far acts as a selection until the first edit. From "Аня", the first "\b" removes
    // all three letters, the next two find nothing to erase, and "Бо" with "рис" makes "Борис". In
    // the row of forty-one, the extra "b" has to be stored, not dropped, or take() would return
    // the first forty as a good name.
    Case const cases[] = {
        {"the name so far, Enter at once", "Аня Петрова", {}, "Аня Петрова"},
        {"erased and typed anew, Cyrillic", "Аня", {"\b", "\b", "\b", "Бо", "рис"}, "Борис"},
        {"the next student's name typed over the last one's", "Аня Петрова", {"Бо", "рис"}, "Борис"},
        {"the first Backspace takes the name so far whole", "Аня Петрова", {"\b", "Вера"}, "Вера"},
        {"then one character at a time", "", {"Веран", "\b", " Ли"}, "Вера Ли"},
        {"a control character does not take the name so far", "Аня", {"\x1b"}, "Аня"},
        {"blanks folded as the record folds them", "", {"  Вера ", "  Ли  "}, "Вера Ли"},
        {"control characters dropped where typed", "", {"Гл\x1b" "еб\t"}, "Глеб"},
        {"forty characters are a name", "", {forty.c_str()}, forty},
        {"forty-one are not", "", {forty.c_str(), "b"}, std::nullopt, U"Не больше 40 знаков: сократите имя"},
        {"no name is none", "Аня", {"\b", "\b", "\b", "   "}, std::nullopt, U"Введите имя (Esc: прежнее)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NameEntry entry;
        entry.open(c.before);
        for (char const* typed : c.typed) {
            if (std::string(typed) == "\b") entry.erase();
            else entry.type(typed);
        }
        // take() comes first, since it decides what shown() and refusal() say next: a taken name
        // closes the entry, a refused one leaves it open with the reason.
        EXPECT_EQ(entry.take(), c.taken);
        EXPECT_EQ(entry.shown(), !c.taken.has_value());
        EXPECT_EQ(entry.refusal(), c.refusal);
        if (!c.taken) {
            // The last line is the hint's place, which the refusal takes over.
            EXPECT_EQ(entry.lines().back(), c.refusal) << "the refusal is not in the entry";
            entry.type("x");
            EXPECT_TRUE(entry.refusal().empty()) << "the refusal stays while the name is mended";
        }
    }
}

TEST(NameEntry, ShowsTheNameWithItsCursorAndTheEndOfALongOne) {
    NameEntry entry;
    entry.open("Аня");
    EXPECT_EQ(entry.lines(), (std::vector<std::u32string>{U"Ещё попытка. Имя ученика:", U"Аня_",
                                                          U"Enter: то же имя, или наберите новое"}));
    // The first character replaces "Аня" instead of joining it, and the hint changes because Enter
    // no longer means the same name.
    entry.type("Б");
    EXPECT_EQ(entry.lines(), (std::vector<std::u32string>{U"Ещё попытка. Имя ученика:", U"Б_",
                                                          U"Enter: дальше   Esc: прежнее имя"}));
    entry.type(std::string(70, 'z'));  // more than a name is kept only to its limit
    // The cursor takes the last of the kColumns places. The "Б" typed earlier has gone off the
    // left side, so it is the end of the name that shows.
    EXPECT_EQ(entry.lines()[1], std::u32string(NameEntry::kColumns - 1, U'z') + U"_");
    entry.cancel();
    EXPECT_FALSE(entry.shown());
    // take() gives nullopt both for a refusal and for a closed entry; shown() tells the two apart.
    EXPECT_EQ(entry.take(), std::nullopt) << "a closed entry takes nothing";
}

}  // namespace
}  // namespace pl
