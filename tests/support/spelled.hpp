// spelled.hpp -- keys as a key script spells them, "down enter", so that a
// test names the keys it expects the way a teacher would type them.
#pragma once

#include <string>
#include <vector>

#include "backends/headless/key_script.hpp"
#include "platform/key_code.hpp"

namespace pl::testing {

inline std::string spelled(std::vector<KeyCode> const& keys) {
    std::string out;
    for (KeyCode const& k : keys) out += (out.empty() ? "" : " ") + spellToken(k);
    return out;
}

}  // namespace pl::testing
