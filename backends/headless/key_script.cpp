// key_script.cpp -- reading and spelling the tokens of a key script.
#include "backends/headless/key_script.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "classroom/messages.hpp"
#include "classroom/tries_record.hpp"
#include "platform/printable.hpp"
#include "platform/frame_buffer.hpp"

namespace pl {

namespace {

// Turns the text of a key script into a KeyScript and spells single tokens back as script text.
// parseKeyScript cuts the script at blanks, decides what each word is and hands it to push_back,
// which packs it: a key into one 32-bit entry, anything else into a Mark that the entry refers to
// by index. operator[], key and delay undo that packing, so they must agree with push_back on the
// bits. Parsing and spelling share one table of key names. A bad token throws
// std::invalid_argument, so a partly read script is never returned.
struct NamedKey {
    char const* name;
    KeyCode key;
};

// Built once, on the first call, and kept for the rest of the program, so the reference and its
// iterators stay valid. Names are in lower case because parseKeyScript lowers a token before it
// looks here.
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
        // The codes of f1 to f10 run on from kF1, so f10 is kF1 + 9; f11 and f12 have constants of
        // their own and can't join the loop.
        for (int i = 0; i < 10; ++i) k.push_back({f[i], KeyCode::extended(static_cast<std::uint8_t>(scan::kF1 + i))});
        k.push_back({"f11", KeyCode::extended(scan::kF11)});
        k.push_back({"f12", KeyCode::extended(scan::kF12)});
        return k;
    }();
    return keys;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for a negative value, which a byte above 127 gives where char is
    // signed; hence the cast to unsigned char first.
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
    if (!digitsOnly(whole) || !digitsOnly(fraction) || fraction.size() > 9) return std::nullopt;
    // ".5" is a time and "5." is not: a point must have digits after it. A lone "." was already
    // refused, with both parts empty.
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
    // Leading zeros say nothing ("00000001" is 1), in the whole part as in the fraction.
    std::string_view const significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // Seven digits are enough for the limit of 1000000, and the check keeps the sum below at
    // 9999999 or less. For "000" nothing is significant and the seconds stay 0.
    if (significant.size() > 7) return std::nullopt;
    ProgramTime seconds = 0;
    for (char c : significant) seconds = seconds * 10 + static_cast<ProgramTime>(c - '0');
    ProgramTime part = 0, scale = 1;
    for (char c : fraction) {
        part = part * 10 + static_cast<ProgramTime>(c - '0');
        scale *= 10;
    }
    // For "1.5" part is 5 and scale 10, so the fraction adds (5 * kTimeUnitsPerSecond + 5) / 10
    // units; the added half of scale makes the division round to the nearest. With no fraction
    // part is 0 and scale 1, which adds nothing.
    ProgramTime const units = seconds * kTimeUnitsPerSecond + (part * kTimeUnitsPerSecond + scale / 2) / scale;
    if (units > kLongestTokenDelay) return std::nullopt;
    return units;
}

// "X,Y" with X 0-639 and Y 0-479, or an on-screen key's name.
TapToken parseTap(std::string_view what, std::string_view token) {
    // The caller passes the text after "tap:" already in lower case; the token itself is only for
    // the error message.
    if (auto const key = screenKeyNamed(what)) return TapToken{std::nullopt, *key};
    std::size_t const comma = what.find(',');
    auto number = [](std::string_view s, int limit) -> std::optional<int> {
        // Three digits are enough for either side of the page and keep n below 1000. So "639"
        // passes as X, "640" fails against the limit, and "0639" is refused for its length.
        if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        int n = 0;
        for (char c : s) n = n * 10 + (c - '0');
        if (n >= limit) return std::nullopt;
        return n;
    };
    if (comma != std::string_view::npos) {
        auto const x = number(what.substr(0, comma), kScreenWidth);
        auto const y = number(what.substr(comma + 1), kScreenHeight);
        // The key given here is only a filler: with a page position set, spellToken and push_back
        // go by the page.
        if (x && y) return TapToken{PageTap{*x, *y}, ScreenKey::next};
    }
    throw std::invalid_argument(fill(tr("bad tap '{}' (tap:X,Y with X 0-639 and Y 0-479, or tap: and next, up, down, "
                                        "choose, menu, 0-9, . or enter)"),
                                     {printableCut(token)}));
}

}  // namespace

// Whole seconds and up to nine decimals, to the nearest, with no exponent:
// the form parseSeconds reads, for a time of any size.
std::string spellSeconds(ProgramTime units) {
    ProgramTime whole = units / kTimeUnitsPerSecond;
    ProgramTime nanos = ((units % kTimeUnitsPerSecond) * 1'000'000'000 + kTimeUnitsPerSecond / 2) / kTimeUnitsPerSecond;
    // Rounding to nanoseconds can lift the fraction to a full second, which nine digits can't
    // hold, so it is carried into the whole part.
    if (nanos == 1'000'000'000) {
        ++whole;
        nanos = 0;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%llu.%09llu", static_cast<unsigned long long>(whole), static_cast<unsigned long long>(nanos));
    std::string spelled = text;
    while (spelled.back() == '0') spelled.pop_back();
    // The loop above stops at the point, so zeros of the whole part are kept: "10.000000000"
    // becomes "10." and then "10", while "1.500000000" becomes "1.5".
    if (spelled.back() == '.') spelled.pop_back();
    return spelled;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (NamedKey const& k : namedKeys()) names.emplace_back(k.name);
    return names;
}

std::string spellToken(ScriptToken const& token) {
    if (auto const* key = std::get_if<KeyCode>(&token)) {
        // The table comes first, so that space, enter and the like are spelled by name: a blank
        // written as itself would vanish between tokens when the script is read again.
        for (NamedKey const& k : namedKeys())
            if (k.key == *key) return k.name;
        return std::string(key->text());
    }
    if (auto const* tap = std::get_if<TapToken>(&token)) {
        if (tap->page) return "tap:" + std::to_string(tap->page->x) + "," + std::to_string(tap->page->y);
        return "tap:" + std::string(screenKeyName(tap->key));
    }
    if (std::holds_alternative<EndTestToken>(token)) return "end-test";
    if (auto const* name = std::get_if<NameToken>(&token)) {
        std::string text = name->group ? "class:" : "name:";
        // The reverse of what parseKeyScript does: a blank would end the token, so a space is
        // written as an underscore.
        for (char c : name->name) text += c == ' ' ? '_' : c;
        return text;
    }
    std::string text;
    std::optional<ProgramTime> delay;
    if (auto const* snapshot = std::get_if<SnapshotToken>(&token)) {
        text = "@" + snapshot->name;
        delay = snapshot->delay;
    } else {
        // The other alternatives have returned by now, so this must be a RecordToken; std::get
        // would throw for a new kind of token not handled above.
        auto const& record = std::get<RecordToken>(token);
        text = record.start ? "record" : "stop";
        delay = record.delay;
    }
    if (delay) text += "+" + spellSeconds(*delay);
    return text;
}

KeyScript::KeyScript(std::vector<ScriptToken> const& tokens) {
    for (ScriptToken const& token : tokens) push_back(token);
}

// Each token takes one entry and a mark takes a Mark as well, so the count of tokens includes the
// marks. The pool of names is not reserved.
void KeyScript::reserve(std::size_t tokens, std::size_t marks) {
    m_entries.reserve(tokens);
    m_marks.reserve(marks);
}

void KeyScript::push_back(ScriptToken const& token) {
    if (auto const* key = std::get_if<KeyCode>(&token)) {
        // The low eight bits hold the code and bit 8 tells an extended key from a character with
        // the same code: code 0x41 is stored as 0x41 or as 0x141.
        m_entries.push_back(key->code() | (key->isExtended() ? kExtendedBit : 0));
        return;
    }
    Mark mark;
    std::optional<ProgramTime> delay;
    if (auto const* snapshot = std::get_if<SnapshotToken>(&token)) {
        // The offset must be taken before the name is appended, while the pool's size is still the
        // place where the name will start.
        mark.nameAt = static_cast<std::uint32_t>(m_names.size());
        mark.nameSize = static_cast<std::uint32_t>(snapshot->name.size());
        m_names += snapshot->name;
        delay = snapshot->delay;
    } else if (auto const* name = std::get_if<NameToken>(&token)) {
        mark.kind = name->group ? MarkKind::group : MarkKind::name;
        mark.nameAt = static_cast<std::uint32_t>(m_names.size());
        mark.nameSize = static_cast<std::uint32_t>(name->name.size());
        m_names += name->name;
    } else if (auto const* tap = std::get_if<TapToken>(&token)) {
        mark.kind = MarkKind::tap;
        // Needed because (0, 0) is a real place on the page: zeros in the two numbers can't mean
        // "no position".
        mark.onPage = tap->page.has_value();
        if (tap->page) {
            mark.nameAt = static_cast<std::uint32_t>(tap->page->x);
            mark.nameSize = static_cast<std::uint32_t>(tap->page->y);
        }
        mark.key = tap->key;
    } else if (std::holds_alternative<EndTestToken>(token)) {
        mark.kind = MarkKind::endTest;
    } else {
        auto const& record = std::get<RecordToken>(token);
        mark.kind = record.start ? MarkKind::record : MarkKind::stop;
        delay = record.delay;
    }
    // Kept apart from the delay because "@mid+0" and "@mid" both store 0, yet only the first is
    // timed.
    mark.timed = delay.has_value();
    mark.delay = delay.value_or(0);
    // The size before the push is the index the new mark will get, so this line has to stay ahead
    // of the next.
    m_entries.push_back(kMarkBit | static_cast<std::uint32_t>(m_marks.size()));
    m_marks.push_back(mark);
}

// Doesn't test for a mark: given one, it would take the low bits of the mark's index for a key
// code.
KeyCode KeyScript::key(std::size_t i) const {
    std::uint32_t const entry = m_entries[i];
    auto const code = static_cast<std::uint8_t>(entry & 0xFF);
    return (entry & kExtendedBit) != 0 ? KeyCode::extended(code) : KeyCode::character(code);
}

std::optional<ProgramTime> KeyScript::delay(std::size_t i) const {
    if (isKey(i)) return std::nullopt;
    Mark const& mark = m_marks[m_entries[i] & ~kMarkBit];
    return mark.timed ? std::optional<ProgramTime>(mark.delay) : std::nullopt;
}

// Builds a fresh token at each call, copying a name out of the pool, so the result doesn't depend
// on the script afterwards. To ask only for the kind, a key or a delay, the narrower methods avoid
// that copy.
ScriptToken KeyScript::operator[](std::size_t i) const {
    if (isKey(i)) return key(i);
    Mark const& mark = m_marks[m_entries[i] & ~kMarkBit];
    std::optional<ProgramTime> const delay = mark.timed ? std::optional<ProgramTime>(mark.delay) : std::nullopt;
    if (mark.kind == MarkKind::snapshot) return SnapshotToken{m_names.substr(mark.nameAt, mark.nameSize), delay};
    if (mark.kind == MarkKind::endTest) return EndTestToken{};
    if (mark.kind == MarkKind::name || mark.kind == MarkKind::group)
        return NameToken{mark.kind == MarkKind::group, m_names.substr(mark.nameAt, mark.nameSize)};
    if (mark.kind == MarkKind::tap) {
        if (!mark.onPage) return TapToken{std::nullopt, mark.key};
        return TapToken{PageTap{static_cast<int>(mark.nameAt), static_cast<int>(mark.nameSize)}, mark.key};
    }
    return RecordToken{mark.kind == MarkKind::record, delay};
}

KeyScript parseKeyScript(std::string_view script) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Counted first, so the script is stored without growing past its size.
    std::size_t words = 0, marks = 0;
    for (std::size_t i = 0; i < script.size(); ++i)
        if (!isBlank(script[i]) && (i == 0 || isBlank(script[i - 1]))) {
            ++words;
            // A guess from the first letter, for words of two characters or more: "space" and
            // "right" are counted although they are keys. The count only sizes the reservation;
            // what a token is gets decided below.
            if (i + 1 < script.size() && !isBlank(script[i + 1]) && std::strchr("@rRsSnNcC", script[i]) != nullptr) ++marks;
        }
    KeyScript tokens;
    tokens.reserve(words, marks);
    std::optional<ProgramTime> latestTimed;  // the latest moment a timed mark named since the last key
    std::string_view latestTimedToken;
    std::size_t at = 0;
    while (at < script.size()) {
        while (at < script.size() && isBlank(script[at])) ++at;
        std::size_t const begin = at;
        while (at < script.size() && !isBlank(script[at])) ++at;
        // Only blanks were left, or the script is empty.
        if (begin == at) break;
        std::string_view const token = script.substr(begin, at - begin);
        // Names are taken before the token is split at '+', so a name may hold a '+' without it
        // being read as a time.
        if (std::size_t const colon = token.find(':'); colon != std::string_view::npos &&
                                                       (lowered(token.substr(0, colon)) == "name" || lowered(token.substr(0, colon)) == "class")) {
            std::string given(token.substr(colon + 1));
            std::replace(given.begin(), given.end(), '_', ' ');
            std::string why;
            std::string name = cleanName(given, &why);
            if (name.empty())
                throw std::invalid_argument(fill(tr("bad name in '{}': {}"),
                                                 {printableCut(token), why.empty() ? tr("it is empty") : std::string_view(why)}));
            // The colon stands at 5 after "class" and at 4 after "name".
            tokens.push_back(NameToken{colon == 5, std::move(name)});
            continue;
        }
        // The search starts at 1 so that a lone "+" remains a key. "@mid+1.5" gives the word
        // "@mid" and the time "1.5"; "@mid+" gives an empty time, which parseSeconds refuses.
        std::string_view const word = token.substr(0, token.find('+', 1));
        std::optional<ProgramTime> delay;
        if (word.size() < token.size()) {
            delay = parseSeconds(token.substr(word.size() + 1));
            if (!delay)
                throw std::invalid_argument(fill(tr("bad time in '{}' (seconds, as 1.5, up to 1000000)"), {printableCut(token)}));
        }
        // Delays count from the previous key, so they are compared only until a key or a tap
        // resets latestTimed: "@a+2 @b+1" is refused, "@a+2 space @b+1" is accepted. Equal times
        // pass, and untimed marks are neither checked nor remembered.
        auto const inOrder = [&] {
            if (!delay) return;
            if (latestTimed && *delay < *latestTimed)
                throw std::invalid_argument(fill(tr("'{}' comes before '{}' in time but after it in the script"),
                                                 {printableCut(token), printableCut(latestTimedToken)}));
            latestTimed = delay;
            latestTimedToken = token;
        };
        if (word.size() > 1 && word[0] == '@') {
            std::string_view const name = word.substr(1);
            for (char c : name)
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
                    throw std::invalid_argument(
                        fill(tr("bad snapshot name '{}' (letters, digits, '-', '_' and '.' only)"), {printableCut(token)}));
            // Both pass the character test but are the special names of directories.
            if (name == "." || name == "..") throw std::invalid_argument(fill(tr("bad snapshot name '{}'"), {printableCut(token)}));
            inOrder();
            tokens.push_back(SnapshotToken{std::string(name), delay});
            continue;
        }
        // "record", the longer of the two words, has six letters, so a longer word needs no
        // lowered copy.
        if (word.size() <= 6) {
            std::string const name = lowered(word);
            if (name == "record" || name == "stop") {
                inOrder();
                tokens.push_back(RecordToken{name == "record", delay});
                continue;
            }
        }
        // Snapshots and recording marks have been dealt with, so a time on anything else, a tap or
        // "end-test" included, ends here.
        if (delay) throw std::invalid_argument(fill(tr("a key takes no time: '{}'"), {printableCut(token)}));
        if (token.size() == 8 && lowered(token) == "end-test") {
            tokens.push_back(EndTestToken{});
            continue;
        }
        if (token.size() >= 4 && lowered(token.substr(0, 4)) == "tap:") {
            // A tap of any length is told as a tap; only a short one can be right.
            std::string const name = token.size() <= 16 ? lowered(token) : std::string("tap:?");
            tokens.push_back(parseTap(std::string_view(name).substr(4), token));
            latestTimed.reset();
            continue;
        }
        // Taken as typed, without lowering: "A" and "a" are different keys. A lone "@" also
        // arrives here, since a snapshot needs a name.
        if (token.size() == 1 && token[0] > 32 && token[0] < 127) {
            tokens.push_back(KeyCode::character(static_cast<std::uint8_t>(token[0])));
            latestTimed.reset();
            continue;
        }
        // "backspace", the longest name in the table, has nine letters; a longer token can't match
        // and isn't copied.
        std::string const name = token.size() <= 9 ? lowered(token) : std::string();
        auto const named = std::find_if(namedKeys().begin(), namedKeys().end(),
                                        [&](NamedKey const& k) { return name == k.name; });
        if (named == namedKeys().end()) throw std::invalid_argument(fill(tr("unknown key '{}'"), {printableCut(token)}));
        tokens.push_back(named->key);
        latestTimed.reset();
    }
    return tokens;
}

}  // namespace pl
