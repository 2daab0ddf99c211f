// next_try.hpp -- the teacher's "Ещё попытка": from the end of one student's
// try straight to the speed entry for the next.
//
// At the end of a try (its outcome shown, the screen's prompt waiting for Esc)
// the command gives the lesson the keys it already reads there and after:
// Esc back to the menu, Down to "КРАТКОЕ УСЛОВИЕ", Enter to open it. Anywhere
// else it gives nothing, so the page stays exactly as it is. The live back ends
// show the rule every wait they see (at each poll) and every try told.
#pragma once

#include <array>

#include "platform/key_code.hpp"
#include "platform/wait_hint.hpp"

namespace pl {

class NextTry {
public:
    // A try came to its outcome (the try listener was told).
    void tryMade() { m_afterTry = true; }
    // The program waits (or works) as the hint says. Any wait other than a
    // screen's end leaves the try behind.
    void observe(WaitHint hint) {
        if (hint.kind != WaitKind::busy && hint.kind != WaitKind::screenEnd) m_afterTry = false;
        m_atTryEnd = m_afterTry && hint.kind == WaitKind::screenEnd;
    }
    // Whether the command would act now.
    bool available() const { return m_atTryEnd; }
    // The keys to queue, in order; none when not at a try's end. The command
    // acts once per try: the keys it queued are not yet read.
    std::array<KeyCode, 3> const* take() {
        if (!m_atTryEnd) return nullptr;
        m_atTryEnd = false;
        m_afterTry = false;
        return &kKeys;
    }

    static constexpr std::array<KeyCode, 3> kKeys = {KeyCode::character(kEscape), KeyCode::extended(scan::kDown),
                                                     KeyCode::character(kEnter)};

private:
    bool m_afterTry = false;
    bool m_atTryEnd = false;
};

}  // namespace pl
