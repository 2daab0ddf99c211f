// headless_backend.cpp -- keys from a script, time from the program clock alone.
#include "platform/headless/headless_backend.hpp"

#include <cctype>
#include <limits>
#include <map>
#include <string>
#include <stdexcept>

namespace pl {

// Splits the script at blanks and turns each word into one token, in order: "space @menu f3" gives
// a key, a snapshot and a key. A word that fits no form throws std::invalid_argument, so no
// partial script is returned.
std::vector<ScriptToken> parseKeyScript(std::string_view script) {
    // The std::less<> comparator lets find take the string_view token without building a
    // std::string.
    static const std::map<std::string, KeyCode, std::less<>> kNamed = {
        {"space", KeyCode::character(kSpace)},       {"enter", KeyCode::character(kEnter)},
        {"esc", KeyCode::character(kEscape)},        {"backspace", KeyCode::character(kBackspace)},
        {"tab", KeyCode::character(kTab)},           {"up", KeyCode::extended(scan::kUp)},
        {"down", KeyCode::extended(scan::kDown)},    {"left", KeyCode::extended(scan::kLeft)},
        {"right", KeyCode::extended(scan::kRight)},  {"home", KeyCode::extended(scan::kHome)},
        {"end", KeyCode::extended(scan::kEnd)},      {"pgup", KeyCode::extended(scan::kPageUp)},
        {"pgdn", KeyCode::extended(scan::kPageDown)}, {"ins", KeyCode::extended(scan::kInsert)},
        {"del", KeyCode::extended(scan::kDelete)},   {"f11", KeyCode::extended(scan::kF11)},
        {"f12", KeyCode::extended(scan::kF12)},
    };
    std::vector<ScriptToken> tokens;
    std::size_t at = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (at < script.size()) {
        while (at < script.size() && isBlank(script[at])) ++at;
        std::size_t const begin = at;
        while (at < script.size() && !isBlank(script[at])) ++at;
        // Only blanks were left, so there is no further token.
        if (begin == at) break;
        std::string_view const token = script.substr(begin, at - begin);
        // A lone "@" fails the length test and is taken below as an ordinary character key.
        if (token.size() > 1 && token[0] == '@') {
            std::string_view const name = token.substr(1);
            for (char c : name)
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
                    throw std::invalid_argument("bad snapshot name '" + std::string(token) +
                                                "' (letters, digits, '-', '_' and '.' only)");
            if (name == "." || name == "..") throw std::invalid_argument("bad snapshot name '" + std::string(token) + "'");
            tokens.emplace_back(SnapshotToken{std::string(name)});
        } else if (token.size() == 1 && token[0] > 32 && token[0] < 127) {
            tokens.emplace_back(KeyCode::character(static_cast<std::uint8_t>(token[0])));
        } else if (auto named = kNamed.find(token); named != kNamed.end()) {
            // "f11" and "f12" are found here, which is why the numbered form below stops at 10.
            tokens.emplace_back(named->second);
        } else if (token.size() >= 2 && token[0] == 'f' && token.find_first_not_of("0123456789", 1) == std::string_view::npos &&
                   std::stoi(std::string(token.substr(1))) >= 1 && std::stoi(std::string(token.substr(1))) <= 10) {
            // F1 to F10 have consecutive scan codes, so "f3" gives kF1 + 2. A bare "f" never gets
            // here: it is a one-character key.
            int const n = std::stoi(std::string(token.substr(1)));
            tokens.emplace_back(KeyCode::extended(static_cast<std::uint8_t>(scan::kF1 + n - 1)));
        } else {
            throw std::invalid_argument("unknown key '" + std::string(token) + "'");
        }
    }
    return tokens;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptToken> script, bool typeAhead)
    : m_script(std::move(script)), m_typeAhead(typeAhead) {}

std::size_t HeadlessBackend::keysLeft() const {
    std::size_t n = 0;
    // Counting starts at the next unread token, so snapshots and keys already handed to the queue
    // are left out.
    for (std::size_t i = m_next; i < m_script.size(); ++i)
        if (std::holds_alternative<KeyCode>(m_script[i])) ++n;
    return n;
}

void HeadlessBackend::deadlineReached(Machine& machine) {
    // No wall clock: program time runs as fast as the work is done.
    machine.setDeadline(std::numeric_limits<ProgramTime>::max());
}

void HeadlessBackend::keyboardPolled(Machine& machine) {
    KeyQueue& keys = machine.keys();
    if (m_typeAhead) {
        // The queue is filled as far as it goes, and the rest waits for a later poll. Checking for
        // room before reading a token means no key is lost; snapshot tokens are passed over
        // without calling m_onSnapshot.
        while (!keys.full() && m_next < m_script.size()) {
            if (auto const* key = std::get_if<KeyCode>(&m_script[m_next])) keys.push(*key);
            ++m_next;
        }
    } else if (keys.empty()) {
        // One key is handed over, and only once the queue is empty. Snapshots standing before it
        // are taken first, so they show the page as it is after the program has used up the
        // earlier keys.
        while (m_next < m_script.size()) {
            ScriptToken const& token = m_script[m_next++];
            if (auto const* key = std::get_if<KeyCode>(&token)) {
                keys.push(*key);
                break;
            }
            if (m_onSnapshot) m_onSnapshot(std::get<SnapshotToken>(token).name, machine.page());
        }
    }
    if (keys.empty()) {
        ++m_emptyPolls;
        // This comes after the refill, so snapshots at the end of the script are still delivered
        // before the run stops. The exception unwinds the program; checkProgramRun accepts this
        // reason as a normal end.
        if (m_next >= m_script.size()) throw ProgramStop{ProgramStop::Reason::waitingForKey};
    }
}

}  // namespace pl
