// experiment.hpp -- the arithmetic of the experiment, in metres and seconds:
// a shell fired from the ground at the angle alpha with the speed v0, a plane
// flying from above the cannon at the height H with the speed v, the physics
// as the lesson teaches it (g = 9.81 m/s^2, no air). Pure functions of their
// arguments; no page and no keyboard. The shell's motion is that of
// metres.hpp: x(t) = v0 cos(alpha) t, y(t) = v0 sin(alpha) t - g t^2 / 2.
// The plane: x(t) = v t at the height H, over the cannon when the shell is fired.
// The shell passes the plane's height where y(t) = H, going up and coming down;
// it cannot reach the height when vy^2 < 2 g H.
#pragma once

#include <optional>

#include "simulation/metres.hpp"

namespace pl {

// What the student sets, each a whole number in its range.
struct ExperimentSetting {
    int shellSpeed = 400;  // v0, m/s
    int angle = 60;        // alpha, degrees
    int height = 1000;     // H, m
    int planeSpeed = 200;  // v, m/s
    friend bool operator==(ExperimentSetting const&, ExperimentSetting const&) = default;
};

struct SettingRange {
    int least;
    int most;
    constexpr bool holds(int value) const { return value >= least && value <= most; }
};
inline constexpr SettingRange kShellSpeedRange{10, 999};
inline constexpr SettingRange kAngleRange{1, 89};
inline constexpr SettingRange kHeightRange{0, 9999};
inline constexpr SettingRange kPlaneSpeedRange{0, 999};

// A shot hits when the shell passes the plane's height at most this far from
// the plane, across: about the length of an airliner.
inline constexpr double kHitDistance = 30.0;  // m

// The moment the shell is at the plane's height, and where both are then.
struct Crossing {
    double time;         // s after the shot
    double shellX;       // m from the cannon
    double planeX;       // m from the cannon
    double difference;   // shellX - planeX, m: ahead of the plane when positive
    double shellVx;      // the shell's velocity then, m/s
    double shellVy;      // upwards positive
};

struct ExperimentFlight {
    ExperimentSetting setting;
    double vx;          // v0 cos(alpha), m/s
    double vy;          // v0 sin(alpha), m/s
    double topTime;     // s
    double topX;        // m
    double topHeight;   // m above the cannon
    double flightTime;  // s, back on the ground
    double range;       // m
    // Going up and coming down; with H = 0 the shot starts at the height, so
    // only the landing counts as a crossing. Both empty when the shell cannot
    // reach H; equal when it just touches it at the top.
    std::optional<Crossing> up;
    std::optional<Crossing> down;
    // The first crossing within kHitDistance of the plane: the flight ends there.
    std::optional<Crossing> hit;

    bool reachesHeight() const { return down.has_value(); }
    // When the drawn flight ends: at the hit, or on the ground.
    double endTime() const { return hit ? hit->time : flightTime; }
    double shellX(double t) const { return vx * t; }
    double shellY(double t) const { return vy * t - kGravity * t * t / 2.0; }
    double planeX(double t) const { return setting.planeSpeed * t; }
};

// The whole flight of one setting. The setting is taken as it is; a screen
// refuses values outside the ranges before it flies them.
ExperimentFlight flyExperiment(ExperimentSetting const& setting);

}  // namespace pl
