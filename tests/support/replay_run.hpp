// replay_run.hpp -- the replay tool run in this process, as its command line
// would run it: its exit status and what it wrote to each stream.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/replay/replay.hpp"

namespace pl::testing {

struct ReplayRun {
    int status;
    std::string out, err;
    double seconds() const {  // the program time the result line gives
        std::size_t const after = out.find(" after ");
        return after == std::string::npos ? -1 : std::stod(out.substr(after + 7));
    }
};

inline ReplayRun replay(std::vector<std::string> const& args) {
    std::ostringstream out, err;
    int const status = replayMain(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace pl::testing
