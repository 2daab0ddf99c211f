// presentation.hpp -- when a back end shows the page.
//
// The back end looks at the page at least every kPresentationCheckNs and
// shows it when it has changed since it was last shown and at least one frame
// interval has passed since then: a page that keeps changing is shown at the
// display's rate, and one that changes once is shown at the next look. The
// window applies the rule in real time, at the moment of real time each look's
// program time is due; the replay tool applies it in program time, at the
// window's normal pace, to know which pages an animation shows.
#pragma once

#include <cstdint>

namespace pl {

// How often, at most, a back end goes without looking at the page: 1.5 ms.
inline constexpr std::int64_t kPresentationCheckNs = 1'500'000;
// The display rate taken when the display reports none.
inline constexpr int kDefaultRefreshHz = 60;

// `Time` is whatever clock the back end shows the page by, in any unit.
template <typename Time>
class PresentationSchedule {
public:
    explicit PresentationSchedule(Time frameInterval) : m_interval(frameInterval) {}

    // Whether a page that has (or has not) changed since it was last shown is shown at `now`.
    bool due(Time now, bool changed) const { return changed && now >= m_next; }
    // The page was shown at `now`.
    void shown(Time now) { m_next = now + m_interval; }
    // The first moment the next showing may come.
    Time nextFrame() const { return m_next; }

private:
    Time m_interval;
    Time m_next{};
};

}  // namespace pl
