// metres.cpp -- the shot in real units: uniform motion along the ground,
// uniformly slowed motion upward.
#include "simulation/metres.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pl {

namespace {

// The page's shell climbs to the plane's line y = 50 where its path
// (x - 327)^2 * 0.005 + 10 equals 50, on the rising side: x = 327 - sqrt(8000).
double const kPageMeetingX = 327.0 - std::sqrt(40.0 / 0.005);

}  // namespace

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

ShotInMetres shotInMetres(ShotNumbers const& numbers) {
    return {.shellSpeed = static_cast<double>(numbers.shellSpeed),
            .angle = static_cast<double>(numbers.angle),
            .height = static_cast<double>(numbers.height)};
}

ShellState shellAt(ShotInMetres const& shot, double time) {
    double const vx = shot.shellSpeed * std::cos(radians(shot.angle));
    double const vy0 = shot.shellSpeed * std::sin(radians(shot.angle));
    return {.time = time,
            .x = vx * time,
            .y = vy0 * time - kGravity * time * time / 2.0,
            .vx = vx,
            .vy = vy0 - kGravity * time};
}

Meeting meetingOf(ShotInMetres const& shot) {
    // y(t) = H: g/2 t^2 - vy0 t + H = 0, the smaller root. Written as
    // 2H / (vy0 + sqrt(vy0^2 - 2gH)) it loses no digits to the difference of
    // two near numbers.
    double const vy0 = shot.shellSpeed * std::sin(radians(shot.angle));
    double const discriminant = vy0 * vy0 - 2.0 * kGravity * shot.height;
    if (!(vy0 > 0.0) || !(discriminant >= 0.0))
        return {.reached = false, .shell = shellAt(shot, std::max(vy0, 0.0) / kGravity)};
    double const time = 2.0 * shot.height / (vy0 + std::sqrt(discriminant));
    return {.reached = true, .shell = shellAt(shot, time)};
}

PlaneAtMeeting planeAtMeeting(Meeting const& meeting, double planeSpeed) {
    double const position = planeSpeed * meeting.shell.time;
    return {.position = position, .behind = meeting.shell.x - position};
}

double flightTimeAt(Meeting const& meeting, float shellX) {
    return meeting.shell.time * static_cast<double>(shellX) / kPageMeetingX;
}

}  // namespace pl
