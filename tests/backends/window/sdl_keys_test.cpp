// The desktop's key and text events as the lesson receives them, under a US and
// a Russian layout: characters from the text, keys without one from the key-down,
// the keypad by NumLock, and the keys the window keeps for itself.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backends/window/sdl_keys.hpp"
#include "backends/window/sdl_events.hpp"

namespace pl::sdl {
namespace {

// Key and place are given apart because a layout moves one and not the other: SDLK_PERIOD goes
// with SDL_SCANCODE_PERIOD in the US row and with SDL_SCANCODE_SLASH in the Russian one. With mod
// left out NumLock is off, so a keypad row that wants digits must pass KMOD_NUM.
SDL_Event down(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    return testing::keyDown(sym, scancode, mod, repeat);
}

// Starts from a key-down without modifiers or repeat, then changes both type and state, since SDL
// marks a release in both.
SDL_Event up(SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event e = down(sym, scancode);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

// The UTF-8 string is copied into the event's fixed array, whose last byte stays zero, so a row's
// text must fit there; none here takes more than three bytes. One event may carry several
// characters, and one character several bytes.
SDL_Event text(char const* utf8) { return testing::textInput(utf8); }

// Takes the CP866 byte, not the Unicode number: the letter U+044E is expected as 0xEE. Enter and
// Esc go this way too, as 13 and 27.
KeyCode ch(std::uint8_t c) { return KeyCode::character(c); }
// The same number means something else in ch: ext(72) is the up arrow, while ch(72) would be the
// letter H.
KeyCode ext(std::uint8_t s) { return KeyCode::extended(s); }

using Cmd = TeacherCommand;

// One row: events for one translator, and what must come out. Keys and commands are gathered in
// separate lists, so a row fixes the order within each but not between a key and a command; the
// Ctrl+Z row would pass whether the z came before or after the two restoreTries.
struct Case {
    char const* name;
    // Neighbours matter: the text "," after a comma key-down is a comma, but after the keypad's
    // decimal key with NumLock on the pair gives a single '.'. A row about such a pair must keep
    // both events.
    std::vector<SDL_Event> events;
    std::vector<KeyCode> keys;
    // Rows that stop after the keys get an empty list here, and so still claim that no command
    // comes out.
    std::vector<TeacherCommand> commands = {};
};

// Events as SDL 2.26 reports them on X11: a character key gives its key-down,
// then its text; the Russian layout's "." is on the US "/" key; the keypad's
// key codes do not change with NumLock, only KMOD_NUM and the text do.
std::vector<Case> const kCases = {
    {"digit on the main row", {down(SDLK_1, SDL_SCANCODE_1), text("1"), up(SDLK_1, SDL_SCANCODE_1)}, {ch('1')}},
    {"US period", {down(SDLK_PERIOD, SDL_SCANCODE_PERIOD), text(".")}, {ch('.')}},
    {"Russian period on the slash key", {down(SDLK_PERIOD, SDL_SCANCODE_SLASH), text(".")}, {ch('.')}},
    {"Russian comma (Shift+slash) stays a comma",
     {down(SDLK_COMMA, SDL_SCANCODE_SLASH, KMOD_LSHIFT), text(",")}, {ch(',')}},
    {"Russian letter on the US period key becomes CP866",
     {down(0x44E, SDL_SCANCODE_PERIOD), text("ю")}, {ch(0xEE)}},
    {"Cyrillic capitals and yo", {text("А"), text("Я"), text("ё"), text("Ё")},
     {ch(0x80), ch(0x9F), ch(0xF1), ch(0xF0)}},
    {"Russian digits under NumLock off keep the digit row",
     {down(SDLK_2, SDL_SCANCODE_2), text("2"), down(SDLK_0, SDL_SCANCODE_0), text("0")}, {ch('2'), ch('0')}},
    {"text with several characters, in order", {text("1.5")}, {ch('1'), ch('.'), ch('5')}},
    {"characters CP866 lacks are dropped", {text("€"), text("é"), text("\t")}, {}},
    {"a letter", {down(SDLK_a, SDL_SCANCODE_A), text("a")}, {ch('a')}},
    {"space exactly once", {down(SDLK_SPACE, SDL_SCANCODE_SPACE), text(" ")}, {ch(32)}},
    {"Enter, keypad Enter, Esc, Backspace, Tab",
     {down(SDLK_RETURN, SDL_SCANCODE_RETURN), down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER),
      down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
      down(SDLK_TAB, SDL_SCANCODE_TAB)},
     {ch(13), ch(13), ch(27), ch(8), ch(9)}},
    {"arrows", {down(SDLK_UP, SDL_SCANCODE_UP), down(SDLK_DOWN, SDL_SCANCODE_DOWN),
                down(SDLK_LEFT, SDL_SCANCODE_LEFT), down(SDLK_RIGHT, SDL_SCANCODE_RIGHT)},
     {ext(72), ext(80), ext(75), ext(77)}},
    {"navigation block", {down(SDLK_HOME, SDL_SCANCODE_HOME), down(SDLK_END, SDL_SCANCODE_END),
                          down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN),
                          down(SDLK_INSERT, SDL_SCANCODE_INSERT), down(SDLK_DELETE, SDL_SCANCODE_DELETE)},
     {ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
    {"F1, F5", {down(SDLK_F1, SDL_SCANCODE_F1), down(SDLK_F5, SDL_SCANCODE_F5)}, {ext(59), ext(63)}},
    {"held keys repeat", {down(SDLK_DOWN, SDL_SCANCODE_DOWN), down(SDLK_DOWN, SDL_SCANCODE_DOWN, 0, true),
                          down(SDLK_5, SDL_SCANCODE_5, 0, true), text("5")},
     {ext(80), ext(80), ch('5')}},
    {"key-ups and other events give nothing", {up(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), [] {
                                                   // SDL_Event is a union, so it is zeroed first and
                                                   // then only the type is set; the type alone has to
                                                   // be enough for the event to be passed over.
                                                   SDL_Event e{};
                                                   e.type = SDL_MOUSEMOTION;
                                                   return e;
                                               }()},
     {}},

    // The keypad.
    {"keypad digit with NumLock on, once", {down(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM), text("1")}, {ch('1')}},
    {"keypad decimal with NumLock on, US layout", {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM), text(".")},
     {ch('.')}},
    {"keypad decimal with NumLock on, Russian layout types a comma",
     {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM), text(",")}, {ch('.')}},
    {"keypad speed entry 200.", {down(SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NUM), text("2"),
                                 down(SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM), text("0"),
                                 down(SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM), text("0"),
                                 down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM), text(","),
                                 down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM)},
     {ch('2'), ch('0'), ch('0'), ch('.'), ch(13)}},
    {"keypad with NumLock off: navigation",
     {down(SDLK_KP_8, SDL_SCANCODE_KP_8), down(SDLK_KP_2, SDL_SCANCODE_KP_2), down(SDLK_KP_4, SDL_SCANCODE_KP_4),
      down(SDLK_KP_6, SDL_SCANCODE_KP_6), down(SDLK_KP_7, SDL_SCANCODE_KP_7), down(SDLK_KP_1, SDL_SCANCODE_KP_1),
      down(SDLK_KP_9, SDL_SCANCODE_KP_9), down(SDLK_KP_3, SDL_SCANCODE_KP_3), down(SDLK_KP_0, SDL_SCANCODE_KP_0),
      down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), down(SDLK_KP_5, SDL_SCANCODE_KP_5)},
     {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
    {"Shift turns the keypad to navigation under NumLock",
     {down(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT)}, {ext(72)}},
    {"a keypad key without its text does not swallow the next comma",
     {down(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM), down(SDLK_COMMA, SDL_SCANCODE_SLASH, KMOD_LSHIFT), text(",")},
     {ch('1'), ch(',')}},

    // The window's own keys.
    {"Alt+Enter toggles full screen and is no Enter",
     {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT)},
     {}, {Cmd::toggleFullScreen, Cmd::toggleFullScreen}},
    {"held Alt+Enter and F11 toggle once",
     {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true),
      down(SDLK_F11, SDL_SCANCODE_F11), down(SDLK_F11, SDL_SCANCODE_F11, 0, true)},
     {}, {Cmd::toggleFullScreen, Cmd::toggleFullScreen}},
    {"Alt+F4 closes, F4 shows the tries, Shift+F4 clears them",
     {down(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT), down(SDLK_F4, SDL_SCANCODE_F4),
      down(SDLK_F4, SDL_SCANCODE_F4, 0, true), down(SDLK_F4, SDL_SCANCODE_F4, KMOD_LSHIFT)},
     {}, {Cmd::close, Cmd::toggleTries, Cmd::clearTries}},
    {"Ctrl+F3 ends a test, once; F3 alone shows and hides the readouts in metres",
     {down(SDLK_F3, SDL_SCANCODE_F3, KMOD_LCTRL), down(SDLK_F3, SDL_SCANCODE_F3, KMOD_RCTRL, true),
      down(SDLK_F3, SDL_SCANCODE_F3)},
     {}, {Cmd::endTest, Cmd::toggleReadouts}},
    {"Ctrl+Z brings cleared tries back, under a Russian layout too (its key's place); z alone is typed",
     {down(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL), down(0x44f, SDL_SCANCODE_Z, KMOD_RCTRL), down(SDLK_z, SDL_SCANCODE_Z),
      text("z")},
     {ch('z')}, {Cmd::restoreTries, Cmd::restoreTries}},
    {"F2 is the next try, once however long it is held",
     {down(SDLK_F2, SDL_SCANCODE_F2), down(SDLK_F2, SDL_SCANCODE_F2, 0, true)}, {}, {Cmd::nextTry}},
    {"teacher's time controls",
     {down(SDLK_PAUSE, SDL_SCANCODE_PAUSE), down(SDLK_F6, SDL_SCANCODE_F6), down(SDLK_F6, SDL_SCANCODE_F6, 0, true),
      down(SDLK_F7, SDL_SCANCODE_F7), down(SDLK_F7, SDL_SCANCODE_F7, 0, true), down(SDLK_F8, SDL_SCANCODE_F8),
      down(SDLK_F9, SDL_SCANCODE_F9), down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, true)},
     {}, {Cmd::togglePause, Cmd::step, Cmd::step, Cmd::slower, Cmd::faster, Cmd::normalPace}},
    {"F10 mutes and F12 switches the scaling, once however long they are held",
     {down(SDLK_F10, SDL_SCANCODE_F10), down(SDLK_F10, SDL_SCANCODE_F10, 0, true), down(SDLK_F12, SDL_SCANCODE_F12),
      down(SDLK_F12, SDL_SCANCODE_F12, 0, true)},
     {}, {Cmd::toggleMute, Cmd::toggleScaling}},
};

// The output of a row's events is joined before it is compared, so a row does not say which event
// gave a key. For "200." nine events must give five keys: 2, 0, 0, '.' and 13.
TEST(SdlKeys, EventsBecomeKeysInTypingOrder) {
    for (Case const& c : kCases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, because a key-down can bear on the text after it: a row that
        // ends on a keypad key without its text must not reach into the next row.
        KeyTranslator translator;
        std::vector<KeyCode> keys;
        std::vector<TeacherCommand> commands;
        for (SDL_Event const& e : c.events) {
            KeyTranslation const t = translator.translate(e);
            // Only the first t.count entries are this event's keys: the text "1.5" adds three, and
            // an event that gives nothing adds an empty range. The cast is there because iterator
            // offsets are signed.
            keys.insert(keys.end(), t.keys.begin(), t.keys.begin() + static_cast<std::ptrdiff_t>(t.count));
            // An event without a command reports none, which is left out here, so the repeat of a
            // held F11 must add no second toggleFullScreen.
            if (t.command != TeacherCommand::none) commands.push_back(t.command);
        }
        // Whole vectors are compared, so a key too many fails as well, such as a space given by
        // both its key-down and its text.
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(commands, c.commands);
    }
}

}  // namespace
}  // namespace pl::sdl
