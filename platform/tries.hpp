// tries.hpp -- the students' tries at the short statement, as the lesson tells them.
//
// The screens tell a TryListener on the machine about every try that has come
// to its outcome: the three characters as typed, the speed they give and
// whether the shell hit. Telling it draws nothing, plays nothing and costs no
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
};

class TryListener {
public:
    virtual ~TryListener() = default;
    // A try has come to its outcome, which is on the page now.
    virtual void tryMade(TryReport const& report) = 0;
};

}  // namespace pl
