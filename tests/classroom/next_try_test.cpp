// "Ещё попытка": the keys it gives at a try's end, and nothing anywhere else.
#include <gtest/gtest.h>

#include <vector>

#include "classroom/next_try.hpp"

namespace pl {
namespace {

// What the program does, step by step, and whether the command acts after it.
struct Step {
    enum { wait, tryMade, command } what;
    WaitHint hint = WaitHint::busy();
    bool acts = false;  // for a command
};

void play(std::vector<Step> const& steps) {
    NextTry rule;
    int n = 0;
    for (Step const& step : steps) {
        SCOPED_TRACE(n++);
        switch (step.what) {
        case Step::wait: rule.observe(step.hint); break;
        case Step::tryMade: rule.tryMade(); break;
        case Step::command: {
            EXPECT_EQ(rule.available(), step.acts);
            auto const* keys = rule.take();
            ASSERT_EQ(keys != nullptr, step.acts);
            if (keys != nullptr) {
                EXPECT_EQ(*keys, (std::array<KeyCode, 3>{KeyCode::character(kEscape), KeyCode::extended(scan::kDown),
                                                         KeyCode::character(kEnter)}));
            }
            break;
        }
        }
    }
}

TEST(NextTry, ActsAtATrysEndOnlyAndOncePerTry) {
    Step const atTitle{Step::wait, WaitHint::title()};
    Step const atMenu{Step::wait, WaitHint::menu(2)};
    Step const typing{Step::wait, WaitHint::speedEntry(3)};
    Step const busy{Step::wait, WaitHint::busy()};
    Step const atEnd{Step::wait, WaitHint::screenEnd()};
    Step const tried{Step::tryMade};
    Step const acts{Step::command, {}, true};
    Step const nothing{Step::command, {}, false};
    // Title, menu, the speed entry and the flight: nothing.
    play({nothing, atTitle, nothing, atMenu, nothing, typing, nothing, busy, nothing});
    // A try's end: the keys, once; a second press before they are read does nothing.
    play({typing, busy, tried, busy, atEnd, acts, nothing, atEnd, nothing});
    // The told try is behind once the program waits anywhere else.
    play({tried, busy, atEnd, atMenu, atEnd, nothing});
    // The end of another screen (the demonstration, the statements) is no try's end.
    play({atMenu, busy, atEnd, nothing});
    // Try after try.
    play({tried, atEnd, acts, busy, atMenu, typing, busy, tried, atEnd, acts});
    // Told while the prompt is still being printed: it counts once the prompt waits.
    play({tried, nothing, atEnd, acts});
}

}  // namespace
}  // namespace pl
