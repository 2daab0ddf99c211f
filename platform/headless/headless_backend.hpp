// headless_backend.hpp -- the in-memory back end: no window, no wall clock.
//
// Keys come from a script. By default each key is typed when the program next
// polls and finds no key waiting, as a person who waits for each screen would
// type it; a snapshot token is taken at such a poll. With type-ahead the keys
// are typed as fast as the queue takes them: it is filled before the program
// starts and topped up whenever the program takes a key. When the script is
// used up and the program polls an empty keyboard, the run stops
// (ProgramStop::Reason::waitingForKey).
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/machine.hpp"

namespace pl {

struct SnapshotToken {
    std::string name;
};
using ScriptToken = std::variant<KeyCode, SnapshotToken>;

// Parses a key script: tokens separated by blanks. Keys: space, enter, esc, up,
// down, left, right, backspace, tab, home, end, pgup, pgdn, ins, del, f1 ... f12,
// and any single printable ASCII character; "@NAME" a snapshot.
// Throws std::invalid_argument naming the first bad token.
std::vector<ScriptToken> parseKeyScript(std::string_view script);

class HeadlessBackend : public Backend {
public:
    using SnapshotHandler = std::function<void(std::string const& name, FrameBuffer const& page)>;

    explicit HeadlessBackend(std::vector<ScriptToken> script = {}, bool typeAhead = false);

    void setSnapshotHandler(SnapshotHandler handler) { m_onSnapshot = std::move(handler); }
    // Keys still to be typed.
    std::size_t keysLeft() const;
    // Polls that found no key waiting.
    std::uint64_t emptyPolls() const { return m_emptyPolls; }

    void deadlineReached(Machine& machine) override;
    void keyboardPolled(Machine& machine) override;

private:
    std::vector<ScriptToken> m_script;
    std::size_t m_next = 0;
    bool m_typeAhead;
    bool m_started = false;
    std::uint64_t m_emptyPolls = 0;
    SnapshotHandler m_onSnapshot;
};

}  // namespace pl
