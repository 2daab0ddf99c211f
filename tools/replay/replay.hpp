// replay.hpp -- projectile-replay: the lesson without a window. It plays a key
// script and writes the last page, the snapshots, an animation, the sound and
// the tone list.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pl {

// The whole tool: arguments in, a status out (0, or 2 for bad arguments, a
// file that cannot be written, a snapshot never reached or a result line that
// could not be written). On `out` the result line and each file written; a
// failure is one line on `err`. A script from standard input is read from std::cin.
int replayMain(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

}  // namespace pl
