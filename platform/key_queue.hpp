// key_queue.hpp -- the keys typed and not yet read.
#pragma once

#include <array>
#include <cstddef>

#include "platform/key_code.hpp"

namespace pl {

// Keys typed and not yet read, oldest first. Bounded, so that a held key cannot
// grow memory without end: when it is full the newest key is dropped.
class KeyQueue {
public:
    static constexpr std::size_t kCapacity = 256;
    // False when the queue was full and the key was dropped.
    bool push(KeyCode key) {
        if (key.isEmpty() || m_count == kCapacity) return false;
        m_keys[(m_first + m_count) % kCapacity] = key;
        ++m_count;
        return true;
    }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == kCapacity; }
    std::size_t size() const { return m_count; }
    // The oldest key; the empty KeyCode when nothing waits.
    KeyCode pop() {
        if (m_count == 0) return {};
        KeyCode const key = m_keys[m_first];
        m_first = (m_first + 1) % kCapacity;
        --m_count;
        return key;
    }
    void clear() { m_first = 0; m_count = 0; }

private:
    std::array<KeyCode, kCapacity> m_keys{};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

}  // namespace pl
