// metres.hpp -- the shot in real units, beside the page's own arithmetic,
// which is drawn in pixels and not to scale. The shell leaves the cannon at v0
// and the angle alpha; the plane flies level at the height H at the typed speed,
// straight over the cannon when the shell leaves it; gravity is kGravity and
// the air is not counted. Nothing here changes what the page shows: the
// numbers are for the readouts beside the picture, the record of tries and
// the worksheet. Pure functions of their arguments.
#pragma once

#include "simulation/flight.hpp"

namespace pl {

// The acceleration of free fall the readouts use and name, in m/s².
inline constexpr double kGravity = 9.81;

// An angle in degrees as radians, in double precision (pi, not the page's 3.14).
double radians(double degrees);

// The givens of the problem in metres, seconds and degrees.
struct ShotInMetres {
    double shellSpeed;  // v0, m/s
    double angle;       // alpha, degrees above the ground
    double height;      // H, m
};
ShotInMetres shotInMetres(ShotNumbers const& numbers);

// The shell at one moment: the time since it left the cannon, its place
// (x along the ground from the cannon, y up) and its velocity's parts.
struct ShellState {
    double time = 0;  // s
    double x = 0;     // m
    double y = 0;     // m
    double vx = 0;    // m/s, the horizontal part: v0 * cos alpha, the same all the way
    double vy = 0;    // m/s, the vertical part, upward positive
};
ShellState shellAt(ShotInMetres const& shot, double time);

// Where the shell first reaches the plane's height, on its way up; the
// plane must be there at that moment, so it needs the speed shell.vx. A shell
// that never climbs as high has `reached` false and `shell` at the top of its
// path, the nearest it comes.
struct Meeting {
    bool reached = false;
    ShellState shell;
};
Meeting meetingOf(ShotInMetres const& shot);

// A plane at `planeSpeed` m/s at the moment of the meeting: how far it has
// flown from above the cannon, and how far it is behind the shell (negative
// when it has flown past it).
struct PlaneAtMeeting {
    double position = 0;  // m
    double behind = 0;    // m
};
PlaneAtMeeting planeAtMeeting(Meeting const& meeting, double planeSpeed);

// The flight's time at a frame of the page's flight: the page's counter (the
// shell's pixel x) in proportion, so that the frame in which the page's shell
// climbs to the plane's line (y = 50) stands for the moment of the meeting.
double flightTimeAt(Meeting const& meeting, float shellX);

}  // namespace pl
