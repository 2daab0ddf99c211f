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

private:
    Machine* m_machine;
};

}  // namespace pl
