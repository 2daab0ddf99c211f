// key_script.hpp -- the language of key scripts: keys, snapshots and
// recording marks, as the replay tool and the tests write them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
using ScriptToken = std::variant<KeyCode, SnapshotToken, RecordToken>;

// The longest time a token may name: about 11.6 days of program time.
inline constexpr ProgramTime kLongestTokenDelay = 1'000'000 * kTimeUnitsPerSecond;

// Parses a key script: tokens separated by blanks (spaces, tabs, line breaks).
// Keys: space, enter, esc, up, down, left, right, backspace, tab, home, end,
// pgup, pgdn, ins, del, f1 ... f12 in any case, and any single printable ASCII
// character as itself; "@NAME" or "@NAME+SECONDS" a snapshot; "record",
// "stop", "record+SECONDS" and "stop+SECONDS" start and stop a recording.
// Throws std::invalid_argument naming the first bad token, control bytes escaped.
std::vector<ScriptToken> parseKeyScript(std::string_view script);
// The token as a script spells it ("@mid+1.5", "stop").
std::string spellToken(ScriptToken const& token);
// The key names a script knows, in the order the help lists them.
std::vector<std::string> keyNames();
// SECONDS as a script writes them ("1.5").
std::string spellSeconds(ProgramTime units);

}  // namespace pl
