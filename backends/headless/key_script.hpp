// key_script.hpp -- the language of key scripts: keys, snapshots and
// recording marks, as the replay tool and the tests write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "classroom/tap_rule.hpp"
#include "platform/key_code.hpp"
#include "platform/program_time.hpp"

namespace pl {

struct SnapshotToken {
    std::string name;
    std::optional<ProgramTime> delay;  // after the previous key; none: at the next wait for a key
};
// Starts ("record") or stops ("stop") the recording of an animation.
struct RecordToken {
    bool start = true;
    std::optional<ProgramTime> delay;
};
// A tap, turned into keys by the tap rule when the lesson next waits with no
// key queued: on the page ("tap:X,Y", page pixels) or on an on-screen key
// ("tap:next", "tap:7").
struct TapToken {
    std::optional<PageTap> page;  // none: the on-screen key
    ScreenKey key = ScreenKey::next;
};
// The teacher ends the test ("end-test") when the lesson next waits for a key:
// from then on the menu offers every item.
struct EndTestToken {};
// Who makes the tries from here on: "name:Пётр_Иванов" (an underscore for each
// space) or "class:9А", taken, like an untimed snapshot, when the lesson next
// waits with no key queued.
struct NameToken {
    bool group = false;  // the class, not the student's name
    std::string name;    // as the record keeps it (cleanName)
};
using ScriptToken = std::variant<KeyCode, SnapshotToken, RecordToken, TapToken, NameToken, EndTestToken>;
// Whether the token is typed (a key or a tap), not a mark on the run.
inline bool isTyped(ScriptToken const& token) {
    return std::holds_alternative<KeyCode>(token) || std::holds_alternative<TapToken>(token);
}

// The longest time a token may name: about 11.6 days of program time.
inline constexpr ProgramTime kLongestTokenDelay = 1'000'000 * kTimeUnitsPerSecond;

// A script's tokens, kept small: four bytes a key, and a snapshot, a
// recording mark or a tap 24 more (its name in one shared pool), so tens of millions of
// keys fit in a few hundred megabytes. Tokens are read back as ScriptTokens.
class KeyScript {
public:
    KeyScript() = default;
    KeyScript(std::vector<ScriptToken> const& tokens);  // NOLINT: a list of tokens is a script
    KeyScript(std::initializer_list<ScriptToken> tokens) : KeyScript(std::vector<ScriptToken>(tokens)) {}

    void push_back(ScriptToken const& token);
    void reserve(std::size_t tokens, std::size_t marks);

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    bool isKey(std::size_t i) const { return (m_entries[i] & kMarkBit) == 0; }
    // A key or a tap, not a mark on the run.
    bool isTyped(std::size_t i) const { return isKey(i) || m_marks[m_entries[i] & ~kMarkBit].kind == MarkKind::tap; }
    // isKey(i) only.
    KeyCode key(std::size_t i) const;
    // A timed mark's delay after the previous key; none for a key or an untimed mark.
    std::optional<ProgramTime> delay(std::size_t i) const;
    ScriptToken operator[](std::size_t i) const;
    ScriptToken front() const { return (*this)[0]; }

    class Iterator {
    public:
        using value_type = ScriptToken;
        using difference_type = std::ptrdiff_t;
        Iterator(KeyScript const* script, std::size_t at) : m_script(script), m_at(at) {}
        ScriptToken operator*() const { return (*m_script)[m_at]; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(Iterator const& other) const { return m_at == other.m_at; }

    private:
        KeyScript const* m_script;
        std::size_t m_at;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    static constexpr std::uint32_t kMarkBit = 1u << 31;
    static constexpr std::uint32_t kExtendedBit = 1u << 8;
    enum class MarkKind : std::uint8_t { snapshot, record, stop, tap, name, group, endTest };
    struct Mark {
        ProgramTime delay = 0;
        std::uint32_t nameAt = 0, nameSize = 0;  // a tap on the page: x and y
        MarkKind kind = MarkKind::snapshot;
        bool timed = false;
        bool onPage = false;  // a tap: on the page, or on the on-screen key
        ScreenKey key = ScreenKey::next;
    };
    // A key: its code, kExtendedBit for an extended key; a mark: kMarkBit and its index.
    std::vector<std::uint32_t> m_entries;
    std::vector<Mark> m_marks;
    std::string m_names;
};

// Parses a key script: tokens separated by blanks (spaces, tabs, line breaks).
// Keys: space, enter, esc, up, down, left, right, backspace, tab, home, end,
// pgup, pgdn, ins, del, f1 ... f12 in any case, and any single printable ASCII
// character as itself; "@NAME" or "@NAME+SECONDS" a snapshot; "record",
// "stop", "record+SECONDS" and "stop+SECONDS" start and stop a recording;
// "tap:X,Y" a tap on the page at pixel (X, Y), "tap:NAME" on an on-screen key
// (next, up, down, choose, menu, 0-9, ".", enter); "name:NAME" and
// "class:LABEL" the student and the class of the tries that follow;
// "end-test" the teacher's end of a test.
// Throws std::invalid_argument naming the first bad token, control bytes
// escaped and a long token cut short. A timed mark whose moment comes before
// that of a timed mark before it (with no key between) is refused too: it
// could only be taken late.
KeyScript parseKeyScript(std::string_view script);
// The token as a script spells it ("@mid+1.5", "stop").
std::string spellToken(ScriptToken const& token);
// The key names a script knows, in the order the help lists them.
std::vector<std::string> keyNames();
// SECONDS as a script writes them ("1.5").
std::string spellSeconds(ProgramTime units);

}  // namespace pl
