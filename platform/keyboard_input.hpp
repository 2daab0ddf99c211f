// keyboard_input.hpp -- the keys typed, handed over without waiting.
#pragma once

#include "platform/key_code.hpp"
#include "platform/machine.hpp"

namespace pl {

class KeyboardInput {
public:
    explicit KeyboardInput(Machine& machine) : m_machine(&machine) {}
    // The oldest waiting key, or the empty KeyCode at once when none waits.
    // Keys typed meanwhile wait in typing order; nothing is echoed.
    KeyCode pollKey();
    // Tells the back ends what the next polls wait for (the title's space, the
    // menu's marker, ...), and busy() once the key has come. Costs nothing:
    // no program time, no page change, no observer call.
    void expect(WaitHint hint) { m_machine->setWaitHint(hint); }

private:
    Machine* m_machine;
};

}  // namespace pl
