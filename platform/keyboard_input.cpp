// keyboard_input.cpp -- the poll that never waits.
#include "platform/keyboard_input.hpp"

#include "platform/service_call.hpp"

namespace pl {

KeyCode KeyboardInput::pollKey() {
    Machine& m = *m_machine;
    if (auto* observer = m.callObserver()) observer->serviceCalled({.op = ServiceOp::pollKey});
    m.spend(kServiceCosts.pollKey);
    m.backend().keyboardPolled(m);
    return m.keys().pop();
}

}  // namespace pl
