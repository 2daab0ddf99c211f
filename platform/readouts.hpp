// readouts.hpp -- a flight in metres, as the flight screens tell it, for the
// readouts beside the picture.
//
// The short statement's try and the demonstration tell a ReadoutListener on
// the machine about every frame they draw (the shell's time, place and
// velocity in real units, and the plane's place) and, once the outcome is on
// the page, what the flight meant in words. Telling it draws nothing and
// costs no program time, and without a listener nothing is worked out, so a
// lesson with a listener runs exactly as one without.
//
// The words are UTF-8 and hold only characters of code page 866.
#pragma once

#include <string>
#include <vector>

namespace pl {

// The shell and the plane at one frame of a flight.
struct FlightReadout {
    double time = 0;    // s since the shot
    double x = 0;       // m, the shell along the ground from the cannon
    double y = 0;       // m, the shell's height
    double vx = 0;      // m/s, its velocity's horizontal part
    double vy = 0;      // m/s, its vertical part, upward positive
    double planeX = 0;  // m, the plane along the ground from above the cannon
};

// What a flight meant, told once its outcome is on the page.
struct FlightOutcome {
    bool demonstration = false;
    bool hit = false;
    float speed = 0;                     // the plane's speed, m/s
    std::string meeting = {};            // where the shell climbed to the plane's height, where the plane was
    std::vector<std::string> mistakes = {};  // for a miss: a kind word on each typical mistake the speed reads as
};

class ReadoutListener {
public:
    virtual ~ReadoutListener() = default;
    // A flight begins: the demonstration, or a try at `speed` m/s.
    virtual void flightStarted(bool demonstration, float speed) = 0;
    // A frame of the flight is on the page.
    virtual void flightFrame(FlightReadout const& readout) = 0;
    // The flight's outcome is on the page.
    virtual void flightEnded(FlightOutcome const& outcome) = 0;
};

}  // namespace pl
