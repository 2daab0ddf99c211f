// program_time.hpp -- the program's own clock and what each service call costs on it.
//
// The program measures no time; its pace comes from the work it does. Every
// service call advances the program clock by a cost from the one table below,
// so the replay tool can report program time exactly and never sleep, and the
// window can pace the same work to real time. One unit is a thousandth of a
// cycle of the PC's 1.19318 MHz timer, so the music timer's tick of 2048
// cycles is a whole number of units and music never drifts.
#pragma once

#include <cstdint>

namespace pl {

using ProgramTime = std::uint64_t;

inline constexpr ProgramTime kTimeUnitsPerSecond = 1'193'180'000;
inline constexpr ProgramTime kMusicTick = 2'048'000;  // 2048 timer cycles

constexpr ProgramTime microseconds(double us) {
    return static_cast<ProgramTime>(us * 1193.18 + 0.5);
}

constexpr double toSeconds(ProgramTime t) {
    return static_cast<double>(t) / static_cast<double>(kTimeUnitsPerSecond);
}

// What each service call costs in program time. The numbers are chosen so that
// the lesson's animations run at the pace a classroom expects: the parabola of
// the full statement in about 3 s, a frame of the flight in about 3.1 ms, a
// pass of the explosion's counted delay in about 10 us.
struct ServiceCosts {
    ProgramTime clearScreen;
    ProgramTime textCharacter;  // each character printed
    ProgramTime setPixel;
    ProgramTime lineCall;
    ProgramTime linePixel;
    ProgramTime circleCall;
    ProgramTime circlePoint;  // each step of the circle loop
    ProgramTime fillCall;
    ProgramTime fillPixel;    // each pixel a fill paints
    ProgramTime pollKey;
    ProgramTime delayPass;    // one pass of a counted empty loop
    ProgramTime musicCall;
};

inline constexpr ServiceCosts kServiceCosts = {
    .clearScreen = microseconds(1000),
    .textCharacter = microseconds(20),
    .setPixel = microseconds(10),
    .lineCall = microseconds(40),
    .linePixel = microseconds(0.5),
    .circleCall = microseconds(272),
    .circlePoint = microseconds(0.5),
    .fillCall = microseconds(450),
    .fillPixel = microseconds(0.25),
    .pollKey = microseconds(5),
    .delayPass = microseconds(10),
    .musicCall = microseconds(50),
};

}  // namespace pl
