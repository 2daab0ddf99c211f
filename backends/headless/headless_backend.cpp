// headless_backend.cpp -- keys from a script, time from the program clock alone.
#include "backends/headless/headless_backend.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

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

std::string spellSeconds(ProgramTime units) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", toSeconds(units));
    return text;
}

}  // namespace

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

HeadlessBackend::HeadlessBackend(std::vector<ScriptToken> script, bool typeAhead)
    : m_script(std::move(script)), m_typeAhead(typeAhead) {}

void HeadlessBackend::setPresenter(ProgramTime frameInterval, Presenter presenter) {
    m_presenter = std::move(presenter);
    m_schedule = PresentationSchedule<ProgramTime>(frameInterval);
}

std::size_t HeadlessBackend::keysLeft() const {
    std::size_t n = 0;
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (std::holds_alternative<KeyCode>(m_script[i])) ++n;
    return n;
}

std::optional<ScriptToken> HeadlessBackend::firstUnreachedMark() const {
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (!std::holds_alternative<KeyCode>(m_script[i])) return m_script[i];
    return std::nullopt;
}

// The moment a timed token is due; max() for a key or an untimed token.
ProgramTime HeadlessBackend::momentOf(ScriptToken const& token) const {
    std::optional<ProgramTime> delay;
    if (auto const* s = std::get_if<SnapshotToken>(&token)) delay = s->delay;
    if (auto const* r = std::get_if<RecordToken>(&token)) delay = r->delay;
    return delay ? m_lastKeyAt + *delay : std::numeric_limits<ProgramTime>::max();
}

void HeadlessBackend::fire(ScriptToken const& token, Machine& machine) {
    if (auto const* s = std::get_if<SnapshotToken>(&token)) {
        if (m_onSnapshot) m_onSnapshot(s->name, machine.page());
    } else if (auto const* r = std::get_if<RecordToken>(&token)) {
        if (m_onRecord) m_onRecord(r->start, r->delay ? momentOf(token) : machine.now(), machine);
    }
}

void HeadlessBackend::fireTimedMarks(Machine& machine) {
    if (m_typeAhead) return;
    while (m_next < m_script.size() && momentOf(m_script[m_next]) <= machine.now()) {
        ScriptToken const& token = m_script[m_next++];
        fire(token, machine);
    }
}

void HeadlessBackend::presentIfDue(Machine& machine) {
    if (!m_presenter) return;
    if (!m_schedule.due(machine.now(), machine.pageVersion() != m_shownVersion)) return;
    m_shownVersion = machine.pageVersion();
    m_schedule.shown(machine.now());
    m_presenter(machine);
}

void HeadlessBackend::setNextDeadline(Machine& machine) {
    // No wall clock: program time runs as fast as the work is done, and stops
    // only where a timed token or a look at the page is due.
    ProgramTime next = std::numeric_limits<ProgramTime>::max();
    if (!m_typeAhead && m_next < m_script.size()) next = momentOf(m_script[m_next]);
    if (m_presenter) {
        constexpr ProgramTime kCheck = kPresentationCheckNs * kTimeUnitsPerSecond / 1'000'000'000;
        next = std::min(next, machine.now() + kCheck);
    }
    machine.setDeadline(next);
}

void HeadlessBackend::deadlineReached(Machine& machine) {
    fireTimedMarks(machine);
    presentIfDue(machine);
    setNextDeadline(machine);
}

void HeadlessBackend::keyboardPolled(Machine& machine) {
    KeyQueue& keys = machine.keys();
    presentIfDue(machine);
    if (m_typeAhead) {
        while (!keys.full() && m_next < m_script.size()) {
            if (auto const* key = std::get_if<KeyCode>(&m_script[m_next])) keys.push(*key);
            ++m_next;
        }
    } else if (keys.empty()) {
        while (m_next < m_script.size()) {
            ScriptToken const& token = m_script[m_next];
            if (auto const* key = std::get_if<KeyCode>(&token)) {
                keys.push(*key);
                m_lastKeyAt = machine.now();
                ++m_next;
                break;
            }
            ProgramTime const moment = momentOf(token);
            if (moment == std::numeric_limits<ProgramTime>::max() || moment == machine.now()) {
                ++m_next;
                fire(token, machine);
                continue;
            }
            if (moment < machine.now())
                throw ScriptError("'" + spellToken(token) + "' comes too late in the script: the lesson already waited for a key " +
                                  spellSeconds(machine.now() - m_lastKeyAt) + " s after the previous key");
            // The program waits for a key before the token is due: time passes
            // as it waits, and the token is taken when it is due.
            machine.setDeadline(moment);
            machine.advanceTo(moment);
        }
        setNextDeadline(machine);
    }
    if (keys.empty()) {
        ++m_emptyPolls;
        if (m_next >= m_script.size()) throw ProgramStop{ProgramStop::Reason::waitingForKey};
    }
}

}  // namespace pl
