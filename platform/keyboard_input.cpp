// keyboard_input.cpp -- the key queue and the poll that never waits.
#include "platform/keyboard_input.hpp"

#include "platform/service_call.hpp"

namespace pl {

bool KeyQueue::push(KeyCode key) {
    if (key.isEmpty() || m_count == kCapacity) return false;
    m_keys[(m_first + m_count) % kCapacity] = key;
    ++m_count;
    return true;
}

KeyCode KeyQueue::pop() {
    if (m_count == 0) return {};
    KeyCode const key = m_keys[m_first];
    m_first = (m_first + 1) % kCapacity;
    --m_count;
    return key;
}

KeyCode KeyboardInput::pollKey() {
    Machine& m = *m_machine;
    if (auto* observer = m.callObserver()) observer->serviceCalled({.op = ServiceOp::pollKey});
    m.spend(kServiceCosts.pollKey);
    m.backend().keyboardPolled(m);
    return m.keys().pop();
}

}  // namespace pl
