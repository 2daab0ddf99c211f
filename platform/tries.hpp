// tries.hpp -- the students' tries at the short statement, as the lesson tells them.
//
// The screens tell a TryListener on the machine about every try that has come
// to its outcome: the three characters as typed, the speed they give and
// whether the shell hit; and, when the experiment is on, each of its shots
// with the numbers the student set. Telling it draws nothing, plays nothing and costs no
// program time, so a lesson with a listener runs exactly as one without.
//
// What is done with the tries (the record, its CSV, the panels) is the
// classroom's: classroom/tries_record.hpp.
#pragma once

#include <optional>
#include <string>

namespace pl {

// A shot of the experiment: the numbers set, and how far the shell passed
// from the plane at its height (where it hit, else where it first passed it).
struct ExperimentShot {
    int shellSpeed = 0;  // v0, m/s
    int angle = 0;       // degrees
    int height = 0;      // H, m
    int planeSpeed = 0;  // v, m/s
    std::optional<double> difference{};  // m; none when the shell never reached H
};

// What the record shows as typed for a shot of the experiment.
inline constexpr char const* kExperimentTyped = "опыт";

struct TryReport {
    std::string typed;  // the characters as typed, "2..", "..5", "200"; "опыт" for the experiment's
    float speed = 0;    // the speed in m/s they give (the plane's)
    bool hit = false;
    int variant = 0;    // the lesson's variant (1 to 16), 0 for its own numbers
    std::optional<ExperimentShot> experiment{};
};

class TryListener {
public:
    virtual ~TryListener() = default;
    // A try has come to its outcome, which is on the page now.
    virtual void tryMade(TryReport const& report) = 0;
};

}  // namespace pl
