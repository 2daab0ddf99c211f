// script_check.hpp -- what the replay tool makes of any key-script text.
//
// Shared by the libFuzzer target and the regression tests. The text is read
// as a script: it gives tokens, or one line (no line break, a few hundred
// bytes at most, however long the text) that says what is wrong. Every token
// it gives (a key, a tap on the page or an on-screen key, a snapshot or a
// recording mark, timed or not) is spelled by spellToken, as the tool's
// messages spell it, in a form the script reads back as that same token (a
// time to within one unit of the program clock).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "backends/headless/key_script.hpp"

namespace pl::fuzz {

inline bool sameDelay(std::optional<ProgramTime> a, std::optional<ProgramTime> b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (*a > *b ? *a - *b : *b - *a) <= 1;
}

inline bool sameToken(ScriptToken const& a, ScriptToken const& b) {
    if (a.index() != b.index()) return false;
    if (auto const* key = std::get_if<KeyCode>(&a)) return *key == std::get<KeyCode>(b);
    if (auto const* shot = std::get_if<SnapshotToken>(&a))
        return shot->name == std::get<SnapshotToken>(b).name && sameDelay(shot->delay, std::get<SnapshotToken>(b).delay);
    if (auto const* mark = std::get_if<RecordToken>(&a))
        return mark->start == std::get<RecordToken>(b).start && sameDelay(mark->delay, std::get<RecordToken>(b).delay);
    if (std::holds_alternative<EndTestToken>(a)) return true;
    if (auto const* name = std::get_if<NameToken>(&a))
        return name->group == std::get<NameToken>(b).group && name->name == std::get<NameToken>(b).name;
    auto const& tap = std::get<TapToken>(a);
    auto const& other = std::get<TapToken>(b);
    if (tap.page.has_value() != other.page.has_value()) return false;
    return tap.page ? tap.page->x == other.page->x && tap.page->y == other.page->y : tap.key == other.key;
}

// What is wrong, or empty.
inline std::string checkKeyScript(std::string_view text) {
    KeyScript script;
    try {
        script = parseKeyScript(text);
    } catch (std::invalid_argument const& e) {
        std::string const said = e.what();
        if (said.empty() || said.find('\n') != std::string::npos || said.size() > 400)
            return "not one short line: '" + said.substr(0, 400) + "'";
        return {};
    }
    for (std::size_t i = 0; i < script.size(); ++i) {
        ScriptToken const token = script[i];
        std::string const spelled = spellToken(token);
        try {
            KeyScript const back = parseKeyScript(spelled);
            if (back.size() != 1 || !sameToken(back[0], token)) return "'" + spelled + "' reads back as another token";
        } catch (std::invalid_argument const& e) {
            return "'" + spelled + "' does not read back: " + e.what();
        }
    }
    return {};
}

}  // namespace pl::fuzz
