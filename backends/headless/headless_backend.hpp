// headless_backend.hpp -- the in-memory back end: no window, no wall clock.
//
// Keys come from a script. By default each key is typed when the program next
// polls and finds no key waiting, as a person who waits for each screen would
// type it; a snapshot token is taken at such a poll. With type-ahead the keys
// are typed as fast as the queue takes them: it is filled before the program
// starts and topped up whenever the program takes a key. When the script is
// used up and the program polls an empty keyboard, the run stops
// (ProgramStop::Reason::waitingForKey).
//
// A snapshot or recording token with a time ("@mid+1.5", "record+0.25") is
// taken when program time reaches that long after the previous key was taken
// (or after the start): in the middle of the program's work if it is busy
// then, and if it waits for a key before that moment, the keys after the
// token wait too, while program time passes as in the window.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/common/presentation.hpp"
#include "backends/headless/key_script.hpp"
#include "platform/machine.hpp"

namespace pl {

// A script token whose moment had passed when its turn came.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend {
public:
    using SnapshotHandler = std::function<void(std::string const& name, FrameBuffer const& page)>;
    // `at` is the token's own moment: for a timed token the exact moment it
    // names, though the program may be in the middle of a call that runs past it.
    using RecordHandler = std::function<void(bool start, ProgramTime at, Machine& machine)>;
    using Presenter = std::function<void(Machine& machine)>;
    using NameHandler = std::function<void(NameToken const& name)>;

    explicit HeadlessBackend(KeyScript script = {}, bool typeAhead = false);

    void setSnapshotHandler(SnapshotHandler handler) { m_onSnapshot = std::move(handler); }
    void setRecordHandler(RecordHandler handler) { m_onRecord = std::move(handler); }
    // Hears each "name:" and "class:" token as it is taken.
    void setNameHandler(NameHandler handler) { m_onName = std::move(handler); }
    // Shows the page as the window would at its normal pace, in program time:
    // `presenter` is called at each moment the window would show a changed page
    // (see presentation.hpp), `frameInterval` apart at the least.
    void setPresenter(ProgramTime frameInterval, Presenter presenter);
    // Call before the program starts when a handler or presenter is set.
    void attach(Machine& machine) { setNextDeadline(machine); }

    // Keys still to be typed.
    std::size_t keysLeft() const;
    // Polls that found no key waiting.
    std::uint64_t emptyPolls() const { return m_emptyPolls; }
    // When the last key typed was taken (0 before the first).
    ProgramTime lastKeyAt() const { return m_lastKeyAt; }
    // The first snapshot or recording token the run did not reach, if any.
    std::optional<ScriptToken> firstUnreachedMark() const;

    void deadlineReached(Machine& machine) override;
    void keyboardPolled(Machine& machine) override;

private:
    ProgramTime momentOf(std::size_t i) const;
    static std::vector<KeyCode> keysOf(TapToken const& tap, Machine const& machine);
    void fire(std::size_t i, Machine& machine);
    void fireTimedMarks(Machine& machine);
    void presentIfDue(Machine& machine);
    void setNextDeadline(Machine& machine);

    KeyScript m_script;
    std::size_t m_next = 0;
    bool m_typeAhead;
    std::uint64_t m_emptyPolls = 0;
    ProgramTime m_lastKeyAt = 0;
    SnapshotHandler m_onSnapshot;
    RecordHandler m_onRecord;
    NameHandler m_onName;
    Presenter m_presenter;
    PresentationSchedule<ProgramTime> m_schedule{0};
    std::uint64_t m_shownVersion = ~std::uint64_t{0};
};

}  // namespace pl
