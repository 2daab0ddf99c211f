// phase_frames.cpp -- the headless lesson, looked at every 1/60 s after its last key.
#include "phase_frames.hpp"

#include "backends/common/shown_page.hpp"
#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"

namespace bench {
namespace {

// The machine's deadline serves as the timer: keyboardPolled sets the first one, and
// deadlineReached takes a look and sets the next.
class Recorder : public pl::HeadlessBackend {
public:
    Recorder(std::string const& keys, double from, double to)
        : HeadlessBackend(pl::parseKeyScript(keys)), m_from(from), m_to(to) {}

    void keyboardPolled(pl::Machine& machine) override {
        HeadlessBackend::keyboardPolled(machine);
        // m_typed doubles as the flag: while it is 0 the clock has not started, so later polls
        // leave the deadline alone.
        if (keysLeft() == 0 && m_typed == 0) {
            m_typed = machine.now();
            m_next = m_typed;
            machine.setDeadline(m_next);
        }
    }
    void deadlineReached(pl::Machine& machine) override {
        if (m_typed == 0) return HeadlessBackend::deadlineReached(machine);
        double const t = pl::toSeconds(machine.now() - m_typed);
        if (t >= m_from && t <= m_to) take(machine.page());
        // Counted from the previous deadline, not from now(), so a late look does not shift those
        // after it.
        m_next += pl::kTimeUnitsPerSecond / 60;
        machine.setDeadline(m_next);
    }

    PhaseFrames phase;

private:
    void take(pl::FrameBuffer const& page) {
        // The first look in range is only the base the next is compared with: 10 looks give 9
        // frames.
        if (!m_looked) {
            phase.first = page;
            m_tracker.showRows(page);
            m_looked = true;
            return;
        }
        PhaseFrame frame;
        for (pl::PixelBox const& box : m_tracker.showRunBoxes(page))
            for (int y = box.top; y <= box.bottom; ++y)
                frame.push_back({y, std::vector<std::uint8_t>(page.row(y).begin(), page.row(y).end()), box.left, box.right});
        phase.frames.push_back(std::move(frame));
    }

    double m_from;
    double m_to;
    pl::ProgramTime m_typed = 0;
    pl::ProgramTime m_next = 0;
    bool m_looked = false;
    pl::ShownPage m_tracker;
};

}  // namespace

PhaseFrames recordPhase(std::string const& keys, double from, double to) {
    // Declared outside the block so that it outlives the platform built on it.
    Recorder recorder(keys, from, to);
    {
        pl::Platform lesson(recorder);
        try {
            pl::runProgram(lesson);
        } catch (pl::ProgramStop const&) {
        }
    }
    // A member is not moved implicitly; without std::move every frame would be copied.
    return std::move(recorder.phase);
}

}  // namespace bench
