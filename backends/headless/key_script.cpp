// key_script.cpp -- reading and spelling the tokens of a key script.
#include "backends/headless/key_script.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "backends/common/printable.hpp"

namespace pl {

namespace {

struct NamedKey {
    char const* name;
    KeyCode key;
};

std::vector<NamedKey> const& namedKeys() {
    static std::vector<NamedKey> const keys = [] {
        std::vector<NamedKey> k = {
            {"space", KeyCode::character(kSpace)},       {"enter", KeyCode::character(kEnter)},
            {"esc", KeyCode::character(kEscape)},        {"backspace", KeyCode::character(kBackspace)},
            {"tab", KeyCode::character(kTab)},           {"up", KeyCode::extended(scan::kUp)},
            {"down", KeyCode::extended(scan::kDown)},    {"left", KeyCode::extended(scan::kLeft)},
            {"right", KeyCode::extended(scan::kRight)},  {"home", KeyCode::extended(scan::kHome)},
            {"end", KeyCode::extended(scan::kEnd)},      {"pgup", KeyCode::extended(scan::kPageUp)},
            {"pgdn", KeyCode::extended(scan::kPageDown)}, {"ins", KeyCode::extended(scan::kInsert)},
            {"del", KeyCode::extended(scan::kDelete)},
        };
        static char const* const f[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
        for (int i = 0; i < 10; ++i) k.push_back({f[i], KeyCode::extended(static_cast<std::uint8_t>(scan::kF1 + i))});
        k.push_back({"f11", KeyCode::extended(scan::kF11)});
        k.push_back({"f12", KeyCode::extended(scan::kF12)});
        return k;
    }();
    return keys;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// SECONDS: digits with an optional fraction of up to 9 digits, taken exactly
// to the program clock's unit (to the nearest).
std::optional<ProgramTime> parseSeconds(std::string_view text) {
    std::size_t const point = text.find('.');
    std::string_view const whole = text.substr(0, point);
    std::string_view const fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    auto digitsOnly = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!digitsOnly(whole) || !digitsOnly(fraction) || fraction.size() > 9 || whole.size() > 7) return std::nullopt;
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
    ProgramTime seconds = 0;
    for (char c : whole) seconds = seconds * 10 + static_cast<ProgramTime>(c - '0');
    ProgramTime part = 0, scale = 1;
    for (char c : fraction) {
        part = part * 10 + static_cast<ProgramTime>(c - '0');
        scale *= 10;
    }
    ProgramTime const units = seconds * kTimeUnitsPerSecond + (part * kTimeUnitsPerSecond + scale / 2) / scale;
    if (units > kLongestTokenDelay) return std::nullopt;
    return units;
}

}  // namespace

std::string spellSeconds(ProgramTime units) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", toSeconds(units));
    return text;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (NamedKey const& k : namedKeys()) names.emplace_back(k.name);
    return names;
}

std::string spellToken(ScriptToken const& token) {
    if (auto const* key = std::get_if<KeyCode>(&token)) {
        for (NamedKey const& k : namedKeys())
            if (k.key == *key) return k.name;
        return std::string(key->text());
    }
    std::string text;
    std::optional<ProgramTime> delay;
    if (auto const* snapshot = std::get_if<SnapshotToken>(&token)) {
        text = "@" + snapshot->name;
        delay = snapshot->delay;
    } else {
        auto const& record = std::get<RecordToken>(token);
        text = record.start ? "record" : "stop";
        delay = record.delay;
    }
    if (delay) text += "+" + spellSeconds(*delay);
    return text;
}

std::vector<ScriptToken> parseKeyScript(std::string_view script) {
    std::vector<ScriptToken> tokens;
    std::size_t at = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (at < script.size()) {
        while (at < script.size() && isBlank(script[at])) ++at;
        std::size_t const begin = at;
        while (at < script.size() && !isBlank(script[at])) ++at;
        if (begin == at) break;
        std::string_view const token = script.substr(begin, at - begin);
        std::string_view const word = token.substr(0, token.find('+', 1));
        std::optional<ProgramTime> delay;
        if (word.size() < token.size()) {
            delay = parseSeconds(token.substr(word.size() + 1));
            if (!delay)
                throw std::invalid_argument("bad time in '" + printable(token) +
                                            "' (seconds, as 1.5, up to 1000000)");
        }
        if (word.size() > 1 && word[0] == '@') {
            std::string_view const name = word.substr(1);
            for (char c : name)
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
                    throw std::invalid_argument("bad snapshot name '" + printable(token) +
                                                "' (letters, digits, '-', '_' and '.' only)");
            if (name == "." || name == "..") throw std::invalid_argument("bad snapshot name '" + printable(token) + "'");
            tokens.emplace_back(SnapshotToken{std::string(name), delay});
            continue;
        }
        std::string const name = lowered(word);
        if (name == "record" || name == "stop") {
            tokens.emplace_back(RecordToken{name == "record", delay});
            continue;
        }
        if (delay) throw std::invalid_argument("a key takes no time: '" + printable(token) + "'");
        if (token.size() == 1 && token[0] > 32 && token[0] < 127) {
            tokens.emplace_back(KeyCode::character(static_cast<std::uint8_t>(token[0])));
            continue;
        }
        auto const named = std::find_if(namedKeys().begin(), namedKeys().end(),
                                        [&](NamedKey const& k) { return name == k.name; });
        if (named == namedKeys().end()) throw std::invalid_argument("unknown key '" + printable(token) + "'");
        tokens.emplace_back(named->key);
    }
    return tokens;
}

}  // namespace pl
