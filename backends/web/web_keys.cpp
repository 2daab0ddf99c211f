// web_keys.cpp -- the one table from browser keys to the lesson's KeyCodes.
#include "backends/web/web_keys.hpp"

#include <cstdint>
#include <optional>

#include "platform/cp866.hpp"
#include "platform/utf8.hpp"

namespace pl::web {
namespace {

// Keys without a character, by KeyboardEvent.key, so that a remapped key means
// what its user made it. Space is here too: its value is " ".
struct NamedKey {
    std::string_view name;
    KeyCode key;
};
constexpr NamedKey kNamedKeys[] = {
    {"Escape", KeyCode::character(kEscape)},
    {"Esc", KeyCode::character(kEscape)},  // older browsers
    {"Enter", KeyCode::character(kEnter)},
    {"Backspace", KeyCode::character(kBackspace)},
    {"Tab", KeyCode::character(kTab)},
    {" ", KeyCode::character(kSpace)},
    {"Spacebar", KeyCode::character(kSpace)},  // older browsers
    {"ArrowUp", KeyCode::extended(scan::kUp)},
    {"ArrowDown", KeyCode::extended(scan::kDown)},
    {"ArrowLeft", KeyCode::extended(scan::kLeft)},
    {"ArrowRight", KeyCode::extended(scan::kRight)},
    {"Up", KeyCode::extended(scan::kUp)},
    {"Down", KeyCode::extended(scan::kDown)},
    {"Left", KeyCode::extended(scan::kLeft)},
    {"Right", KeyCode::extended(scan::kRight)},
    {"Home", KeyCode::extended(scan::kHome)},
    {"End", KeyCode::extended(scan::kEnd)},
    {"PageUp", KeyCode::extended(scan::kPageUp)},
    {"PageDown", KeyCode::extended(scan::kPageDown)},
    {"Insert", KeyCode::extended(scan::kInsert)},
    {"Delete", KeyCode::extended(scan::kDelete)},
    {"F1", KeyCode::extended(scan::kF1 + 0)},
    {"F3", KeyCode::extended(scan::kF1 + 2)},
    {"F5", KeyCode::extended(scan::kF1 + 4)},
    {"F12", KeyCode::extended(scan::kF12)},
    // F2, F4, F6-F11 and Pause belong to the page (see boundCommand), as in the window.
};

// Keys the lesson gets but the browser keeps as well: reloading the page and
// the developer tools stay where every browser user expects them.
constexpr std::string_view kBrowserKeeps[] = {"F5", "F12"};

// The keypad's character keys, by physical key: under any layout the digits
// and "." (a Russian layout types "," on the decimal key).
struct KeypadKey {
    std::string_view code;
    std::uint8_t character;
};
constexpr KeypadKey kKeypad[] = {
    {"Numpad0", '0'}, {"Numpad1", '1'}, {"Numpad2", '2'}, {"Numpad3", '3'},
    {"Numpad4", '4'}, {"Numpad5", '5'}, {"Numpad6", '6'}, {"Numpad7", '7'},
    {"Numpad8", '8'}, {"Numpad9", '9'}, {"NumpadDecimal", '.'}, {"NumpadComma", '.'},
};

// The page's own keys, as in the window; they never reach the program.
TeacherCommand boundCommand(BrowserKey const& e, bool plainAlt) {
    if (plainAlt && e.key == "Enter") return TeacherCommand::toggleFullScreen;
    if (e.key == "F11") return TeacherCommand::toggleFullScreen;
    if (e.key == "Pause") return TeacherCommand::togglePause;
    if (e.key == "F6") return TeacherCommand::step;
    if (e.key == "F7") return TeacherCommand::slower;
    if (e.key == "F8") return TeacherCommand::faster;
    if (e.key == "F9") return TeacherCommand::normalPace;
    if (e.key == "F10") return TeacherCommand::toggleMute;
    if (e.key == "F2") return TeacherCommand::nextTry;
    if (e.key == "F3" && e.ctrl) return TeacherCommand::endTest;
    if (e.key == "F4" && !plainAlt) return e.shift ? TeacherCommand::clearTries : TeacherCommand::toggleTries;
    return TeacherCommand::none;
}

// The one code point of a UTF-8 text, or 0 when it is empty, longer or malformed.
char32_t singleCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t at = 0;
    std::optional<char32_t> const u = decodeUtf8(text, at);
    return u && at == text.size() ? *u : 0;
}

}  // namespace

KeyOutcome translateKey(BrowserKey const& e) {
    KeyOutcome out;
    // Ctrl, Meta and a plain Alt make the browser's and the desktop's shortcuts
    // (Ctrl+W, Alt+Left), which stay theirs; AltGr is a layout's third level.
    bool const plainAlt = e.alt && !e.altGraph;
    bool const shortcut = (e.ctrl || e.meta) && !e.altGraph;

    if (TeacherCommand const command = boundCommand(e, plainAlt); command != TeacherCommand::none) {
        out.command = keyCommand(command, e.repeat);
        out.preventDefault = true;
        return out;
    }
    if (shortcut || plainAlt) return out;

    if (e.code.starts_with("Numpad")) {
        for (KeypadKey const& k : kKeypad) {
            if (k.code != e.code) continue;
            // With NumLock off the keypad's value is a navigation key: the table below.
            char32_t const typed = singleCodePoint(e.key);
            if ((typed >= '0' && typed <= '9') || typed == '.' || typed == ',') {
                out.key = KeyCode::character(k.character);
                out.preventDefault = true;
                return out;
            }
            break;
        }
    }

    for (NamedKey const& named : kNamedKeys) {
        if (named.name != e.key) continue;
        out.key = named.key;
        out.preventDefault = true;
        for (std::string_view kept : kBrowserKeeps)
            if (kept == e.key) out.preventDefault = false;
        return out;
    }

    // A character: its code page 866 code, or nothing where the code page lacks it.
    // Either way the browser does not act on it (Firefox's quick find on "/" and "'").
    char32_t const u = singleCodePoint(e.key);
    if (u == 0) return out;  // "Shift", "Dead", "Unidentified", "AudioVolumeUp", ...
    out.preventDefault = true;
    if (int const code = typedCp866(u); code >= 0) out.key = KeyCode::character(static_cast<std::uint8_t>(code));
    return out;
}

}  // namespace pl::web
