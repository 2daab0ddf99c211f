// sdl_keys.cpp -- the one table from desktop keys to the lesson's KeyCodes.
#include "backends/window/sdl_keys.hpp"

#include <cstdint>
#include <cstring>

#include "platform/cp866.hpp"
#include "platform/utf8.hpp"

namespace pl::sdl {
namespace {

// Keys that give no character of their own, by the desktop's key code, so that
// a remapped key (Caps Lock made Esc, say) means what its user made it.
// Space is here and not taken from the text, so that it arrives exactly once.
struct KeyEntry {
    SDL_Keycode sym;
    KeyCode key;
};
constexpr KeyEntry kKeyTable[] = {
    {SDLK_ESCAPE, KeyCode::character(kEscape)},
    {SDLK_RETURN, KeyCode::character(kEnter)},
    {SDLK_RETURN2, KeyCode::character(kEnter)},
    {SDLK_KP_ENTER, KeyCode::character(kEnter)},
    {SDLK_BACKSPACE, KeyCode::character(kBackspace)},
    {SDLK_TAB, KeyCode::character(kTab)},
    {SDLK_SPACE, KeyCode::character(kSpace)},
    {SDLK_UP, KeyCode::extended(scan::kUp)},
    {SDLK_DOWN, KeyCode::extended(scan::kDown)},
    {SDLK_LEFT, KeyCode::extended(scan::kLeft)},
    {SDLK_RIGHT, KeyCode::extended(scan::kRight)},
    {SDLK_HOME, KeyCode::extended(scan::kHome)},
    {SDLK_END, KeyCode::extended(scan::kEnd)},
    {SDLK_PAGEUP, KeyCode::extended(scan::kPageUp)},
    {SDLK_PAGEDOWN, KeyCode::extended(scan::kPageDown)},
    {SDLK_INSERT, KeyCode::extended(scan::kInsert)},
    {SDLK_DELETE, KeyCode::extended(scan::kDelete)},
    {SDLK_F1, KeyCode::extended(scan::kF1 + 0)},
    {SDLK_F5, KeyCode::extended(scan::kF1 + 4)},
    // F2-F4 and F6-F12 belong to the window (see boundCommand).
};

// The keypad, by physical key: its character when NumLock is on (whatever the
// layout's text says: a Russian layout types "," on the decimal key), its
// navigation key when NumLock is off (0: none, as for the middle key).
struct KeypadEntry {
    SDL_Scancode scancode;
    std::uint8_t character;
    std::uint8_t navigation;
};
constexpr KeypadEntry kKeypadTable[] = {
    {SDL_SCANCODE_KP_0, '0', scan::kInsert},   {SDL_SCANCODE_KP_1, '1', scan::kEnd},
    {SDL_SCANCODE_KP_2, '2', scan::kDown},     {SDL_SCANCODE_KP_3, '3', scan::kPageDown},
    {SDL_SCANCODE_KP_4, '4', scan::kLeft},     {SDL_SCANCODE_KP_5, '5', 0},
    {SDL_SCANCODE_KP_6, '6', scan::kRight},    {SDL_SCANCODE_KP_7, '7', scan::kHome},
    {SDL_SCANCODE_KP_8, '8', scan::kUp},       {SDL_SCANCODE_KP_9, '9', scan::kPageUp},
    {SDL_SCANCODE_KP_PERIOD, '.', scan::kDelete},
};

bool isEnter(SDL_Keycode sym) { return sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2; }

// The window's own keys; they never reach the program.
TeacherCommand boundCommand(SDL_Keysym const& key) {
    bool const alt = (key.mod & KMOD_ALT) != 0;
    if (alt && isEnter(key.sym)) return TeacherCommand::toggleFullScreen;
    if (alt && key.sym == SDLK_F4) return TeacherCommand::close;
    bool const shift = (key.mod & KMOD_SHIFT) != 0;
    // Ctrl+Z by the key's place too, so that a Russian layout's "Я" key undoes as well.
    if ((key.mod & KMOD_CTRL) != 0 && (key.sym == SDLK_z || key.scancode == SDL_SCANCODE_Z))
        return TeacherCommand::restoreTries;
    switch (key.sym) {
    case SDLK_F2: return TeacherCommand::nextTry;
    case SDLK_F3:
        // Ctrl+F3 ends a test; F3 alone shows and hides the readouts in metres.
        if ((key.mod & KMOD_CTRL) != 0) return TeacherCommand::endTest;
        return TeacherCommand::toggleReadouts;
    case SDLK_F4: return shift ? TeacherCommand::clearTries : TeacherCommand::toggleTries;
    case SDLK_F11: return TeacherCommand::toggleFullScreen;
    case SDLK_PAUSE: return TeacherCommand::togglePause;
    case SDLK_F6: return TeacherCommand::step;
    case SDLK_F7: return TeacherCommand::slower;
    case SDLK_F8: return TeacherCommand::faster;
    case SDLK_F9: return TeacherCommand::normalPace;
    case SDLK_F10: return TeacherCommand::toggleMute;
    case SDLK_F12: return TeacherCommand::toggleScaling;
    default: return TeacherCommand::none;
    }
}

}  // namespace

KeyTranslation KeyTranslator::translate(SDL_Event const& event) {
    switch (event.type) {
    case SDL_KEYDOWN: return keyDown(event.key);
    case SDL_TEXTINPUT: return textInput(event.text);
    default: return {};
    }
}

KeyTranslation KeyTranslator::keyDown(SDL_KeyboardEvent const& key) {
    KeyTranslation out;
    m_keypadTextPending = false;

    if (TeacherCommand const command = boundCommand(key.keysym); command != TeacherCommand::none) {
        out.command = keyCommand(command, key.repeat != 0);
        return out;
    }

    for (KeypadEntry const& entry : kKeypadTable) {
        if (entry.scancode != key.keysym.scancode) continue;
        // As on the PC, Shift turns the keypad to the other meaning for as long as it is held.
        bool const numLock = (key.keysym.mod & KMOD_NUM) != 0;
        bool const shift = (key.keysym.mod & KMOD_SHIFT) != 0;
        if (numLock != shift) {
            out.add(KeyCode::character(entry.character));
            m_keypadTextPending = true;
        } else if (entry.navigation != 0) {
            out.add(KeyCode::extended(entry.navigation));
        }
        return out;
    }

    for (KeyEntry const& entry : kKeyTable) {
        if (entry.sym == key.keysym.sym) {
            out.add(entry.key);
            break;
        }
    }
    return out;
}

KeyTranslation KeyTranslator::textInput(SDL_TextInputEvent const& text) {
    KeyTranslation out;
    bool const afterKeypad = m_keypadTextPending;
    m_keypadTextPending = false;

    std::size_t i = 0;
    std::size_t characters = 0;
    KeyTranslation typed;
    std::string_view const bytes{text.text, strnlen(text.text, sizeof text.text)};
    while (i < bytes.size()) {
        char32_t const u = decodeUtf8(bytes, i).value_or(0xFFFD);
        ++characters;
        if (u == U' ') continue;  // taken from the key-down
        if (int const code = typedCp866(u); code >= 0) typed.add(KeyCode::character(static_cast<std::uint8_t>(code)));
    }
    // The keypad's own text: one digit, "." or "," right after its key-down.
    if (afterKeypad && characters == 1 && typed.count == 1) {
        std::uint8_t const c = typed.keys[0].code();
        if ((c >= '0' && c <= '9') || c == '.' || c == ',') return out;
    }
    return typed;
}

}  // namespace pl::sdl
