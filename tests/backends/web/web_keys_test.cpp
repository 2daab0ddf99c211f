// Browser key-downs as the lesson receives them, as KeyboardEvent reports them
// under a US and a Russian layout: characters by their value, the keypad by
// physical key, keys without a character as scan codes, the page's own keys,
// and which keys the browser must not act on as well.
#include <gtest/gtest.h>

#include "backends/web/web_keys.hpp"

namespace pl::web {
namespace {

// Feeds a table of browser key events to translateKey and checks three answers for each: the key
// for the lesson, the command, and whether the browser's own action is stopped. The table rows are
// built with small helpers, which spell the event on one side and the expected key on the other.
// The three answers are independent: a row may expect a key and still leave the browser its
// action, or expect no key and stop it. Expected characters are given as CP866 bytes, so ch(0xEE)
// stands for "ю", and control keys go the same way, as ch(13) for Enter.
KeyCode ch(std::uint8_t c) { return KeyCode::character(c); }
// Builds the expected key for one that has no character, from its scan code: 72 is Up, whether it
// comes from the arrow key or from the keypad's 8 with NumLock off.
KeyCode ext(std::uint8_t s) { return KeyCode::extended(s); }
// The empty key code, expected both where a press is swallowed (a character CP866 lacks) and where
// it is left to the browser (Ctrl+R); the prevent field tells the two apart.
constexpr KeyCode kNothing{};

// The rows fill this aggregate by position, so the order of the fields has to match the order of
// the values in kCases.
struct Case {
    char const* name;
    BrowserKey event;
    KeyCode key;
    // Not the opposite of "the lesson got a key": F5 gives ext(63) with false here, while "€"
    // gives no key with true.
    bool prevent;
    // Stands last with a default so that rows without a command can leave it out; they still
    // assert that no command comes, as the held F11 and F8 rows do.
    TeacherCommand command = TeacherCommand::none;
};

// Modifiers and the repeat flag are left at their defaults; rows that need Ctrl, Alt, Meta or
// AltGr spell the event out instead.
BrowserKey key(char const* value, char const* code) { return {.key = value, .code = code}; }
// The value is what the browser reports with Shift already applied, "!" for Digit1, so the
// expected character is that value and not a shifted form of it.
BrowserKey shifted(char const* value, char const* code) { return {.key = value, .code = code, .shift = true}; }
// A key-down the browser sends again while the key is held. Arrows, digits and F6 are expected to
// act on it; F2, F8, F10 and F11 give no command but are still kept from the browser.
BrowserKey repeated(char const* value, char const* code) { return {.key = value, .code = code, .repeat = true}; }

// Neighbouring rows differ in one respect to pin down which part of the event decides. "," from
// Slash stays ',', but "," from NumpadDecimal becomes '.', so the physical key matters there. "5"
// from Numpad5 is a digit, while "Clear" from the same key is nothing, so the value matters too.
// Ctrl with "r" belongs to the browser, yet Ctrl and Alt together with altGraph type '@'.
Case const kCases[] = {
    {"digit on the main row", key("1", "Digit1"), ch('1'), true},
    {"US period", key(".", "Period"), ch('.'), true},
    {"Russian period on the slash key", key(".", "Slash"), ch('.'), true},
    {"Russian comma (Shift+slash) stays a comma", shifted(",", "Slash"), ch(','), true},
    {"Russian letter on the US period key becomes CP866", key("ю", "Period"), ch(0xEE), true},
    {"Cyrillic capital A", shifted("А", "KeyF"), ch(0x80), true},
    {"Cyrillic capital Ya", shifted("Я", "KeyZ"), ch(0x9F), true},
    {"Cyrillic yo", key("ё", "Backquote"), ch(0xF1), true},
    {"Cyrillic capital Yo", shifted("Ё", "Backquote"), ch(0xF0), true},
    {"Russian Shift+3 is the numero sign", shifted("№", "Digit3"), ch(0xFC), true},
    {"a Latin letter", key("a", "KeyA"), ch('a'), true},
    {"Shift+1 under US is '!'", shifted("!", "Digit1"), ch('!'), true},
    {"a character CP866 lacks is dropped, and the browser does not act on it", key("€", "KeyE"), kNothing, true},
    {"an accented letter CP866 lacks", key("é", "Digit2"), kNothing, true},
    {"keypad digit, NumLock on", key("5", "Numpad5"), ch('5'), true},
    {"keypad decimal under a Russian layout types ','", key(",", "NumpadDecimal"), ch('.'), true},
    {"keypad decimal under a US layout", key(".", "NumpadDecimal"), ch('.'), true},
    {"keypad 8, NumLock off, is Up", key("ArrowUp", "Numpad8"), ext(72), true},
    {"keypad decimal, NumLock off, is Delete", key("Delete", "NumpadDecimal"), ext(83), true},
    {"keypad 5, NumLock off, is nothing", key("Clear", "Numpad5"), kNothing, false},
    {"keypad Enter", key("Enter", "NumpadEnter"), ch(13), true},
    {"keypad plus is its character", key("+", "NumpadAdd"), ch('+'), true},
    {"Enter", key("Enter", "Enter"), ch(13), true},
    {"Esc", key("Escape", "Escape"), ch(27), true},
    {"Backspace (no history navigation)", key("Backspace", "Backspace"), ch(8), true},
    {"Tab (no focus move)", key("Tab", "Tab"), ch(9), true},
    {"space (no scrolling)", key(" ", "Space"), ch(32), true},
    {"Up (no scrolling)", key("ArrowUp", "ArrowUp"), ext(72), true},
    {"Down", key("ArrowDown", "ArrowDown"), ext(80), true},
    {"Left", key("ArrowLeft", "ArrowLeft"), ext(75), true},
    {"Right", key("ArrowRight", "ArrowRight"), ext(77), true},
    {"Home", key("Home", "Home"), ext(71), true},
    {"End", key("End", "End"), ext(79), true},
    {"PageUp", key("PageUp", "PageUp"), ext(73), true},
    {"PageDown", key("PageDown", "PageDown"), ext(81), true},
    {"Insert", key("Insert", "Insert"), ext(82), true},
    {"Delete", key("Delete", "Delete"), ext(83), true},
    {"F1", key("F1", "F1"), ext(59), true},
    {"F2 is the next try", key("F2", "F2"), kNothing, true, TeacherCommand::nextTry},
    {"a held F2 gives one next try", repeated("F2", "F2"), kNothing, true, TeacherCommand::none},
    {"F3 shows the readouts in metres", key("F3", "F3"), kNothing, true, TeacherCommand::toggleReadouts},
    {"F4 shows the record of tries", key("F4", "F4"), kNothing, true, TeacherCommand::toggleTries},
    {"Shift+F4 clears it", {.key = "F4", .code = "F4", .shift = true}, kNothing, true, TeacherCommand::clearTries},
    {"Alt+F4 stays the desktop's", {.key = "F4", .code = "F4", .alt = true}, kNothing, false},
    {"F5 reaches the lesson and still reloads the page", key("F5", "F5"), ext(63), false},
    {"F12 reaches the lesson and still opens the developer tools", key("F12", "F12"), ext(134), false},
    {"held keys repeat", repeated("ArrowDown", "ArrowDown"), ext(80), true},
    {"a held digit repeats", repeated("5", "Digit5"), ch('5'), true},
    {"F11 toggles full screen", key("F11", "F11"), kNothing, true, TeacherCommand::toggleFullScreen},
    {"F10 toggles the sound", key("F10", "F10"), kNothing, true, TeacherCommand::toggleMute},
    {"a held F10 toggles once", repeated("F10", "F10"), kNothing, true, TeacherCommand::none},
    {"Alt+Enter toggles full screen and is no Enter",
     {.key = "Enter", .code = "Enter", .alt = true}, kNothing, true, TeacherCommand::toggleFullScreen},
    {"a held F11 does not flicker", repeated("F11", "F11"), kNothing, true},
    {"Pause", key("Pause", "Pause"), kNothing, true, TeacherCommand::togglePause},
    {"F6 steps, held too", repeated("F6", "F6"), kNothing, true, TeacherCommand::step},
    {"F7 slower", key("F7", "F7"), kNothing, true, TeacherCommand::slower},
    {"F8 faster", key("F8", "F8"), kNothing, true, TeacherCommand::faster},
    {"F9 normal pace", key("F9", "F9"), kNothing, true, TeacherCommand::normalPace},
    {"a held F8 changes the pace once", repeated("F8", "F8"), kNothing, true},
    {"Ctrl+R stays the browser's", {.key = "r", .code = "KeyR", .ctrl = true}, kNothing, false},
    {"Ctrl+Esc stays the desktop's", {.key = "Escape", .code = "Escape", .ctrl = true}, kNothing, false},
    {"Cmd+C stays the browser's", {.key = "c", .code = "KeyC", .meta = true}, kNothing, false},
    {"Alt+Left (back) stays the browser's", {.key = "ArrowLeft", .code = "ArrowLeft", .alt = true}, kNothing, false},
    {"AltGr+Q on a German layout types '@'",
     {.key = "@", .code = "KeyQ", .ctrl = true, .alt = true, .altGraph = true}, ch('@'), true},
    {"a modifier alone", key("Shift", "ShiftLeft"), kNothing, false},
    {"a dead key", key("Dead", "Quote"), kNothing, false},
    {"an input method's key", key("Process", "KeyA"), kNothing, false},
    {"an unidentified key", key("Unidentified", ""), kNothing, false},
    {"a value of several characters", key("ab", "KeyA"), kNothing, false},
    {"malformed UTF-8", key("\xD0", "KeyA"), kNothing, false},
    {"an empty event", key("", ""), kNothing, false},
};

TEST(WebKeys, EachKeyDownGivesTheLessonsKeyTheCommandAndWhetherTheBrowserIsStopped) {
    for (Case const& c : kCases) {
        // Names the row in any failure below; without it a failed check would show only the shared
        // line in the loop.
        SCOPED_TRACE(c.name);
        // The event is the sole argument, so a held key can be told from a first press by its
        // repeat flag alone, not by the rows before it.
        KeyOutcome const out = translateKey(c.event);
        // The checks are EXPECT, not ASSERT, so one wrong answer hides neither the other two nor
        // the remaining rows. The int cast prints the code as a number even if its type is a
        // character type.
        EXPECT_EQ(out.key, c.key) << "got length " << out.key.length() << " code " << int(out.key.code());
        EXPECT_EQ(out.preventDefault, c.prevent);
        EXPECT_EQ(out.command, c.command);
    }
}

}  // namespace
}  // namespace pl::web
