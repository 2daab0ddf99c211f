// replay.hpp -- projectile-replay: the lesson without a window. It plays a key
// script and writes the last page, the snapshots, the sound and the tone list.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pl {

// The whole tool: arguments in, a status out (0, or 2 for bad arguments or a
// file that cannot be written), one line on `out` or one on `err`.
int replayMain(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

}  // namespace pl
