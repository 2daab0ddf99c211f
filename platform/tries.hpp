// tries.hpp -- the students' tries at the short statement, as the lesson tells them.
//
// The screens tell a TryListener on the machine about every try that has come
// to its outcome: the three characters as typed, the speed they give,
// whether the shell hit, and the try in metres (how far the plane was from the
// shell when it climbed to the plane's height, and the typical mistake the
// speed reads as). Telling it draws nothing, plays nothing and costs no
// program time, so a lesson with a listener runs exactly as one without.
//
// What is done with the tries (the record, its CSV, the panels) is the
// classroom's: classroom/tries_record.hpp.
#pragma once

#include <string>

namespace pl {

struct TryReport {
    std::string typed;  // the characters as typed, "2..", "..5", "200"
    float speed = 0;    // the speed in m/s they give
    bool hit = false;
    int variant = 0;    // the lesson's variant (1 to 16), 0 for its own numbers
    double behind = 0;  // m: the plane behind the shell at their meeting height (negative: ahead; NaN: they never meet)
    std::string mistake = {};  // the typical mistakes a miss reads as, by name, "; " between; empty for none
};

class TryListener {
public:
    virtual ~TryListener() = default;
    // A try has come to its outcome, which is on the page now.
    virtual void tryMade(TryReport const& report) = 0;
};

}  // namespace pl
