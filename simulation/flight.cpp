// flight.cpp -- the problem's numbers, the shell's path, the plane's
// position, the hit test and the speed conversion, each worked out wide and
// stored in single precision once.
#include "simulation/flight.hpp"

namespace pl {

namespace {

constexpr float kPathFactor = 0.005f;   // held in single precision: 0.00499999989

}  // namespace

float shellHeight(float x) {
    long double const fromTop = static_cast<long double>(x) - 327.0L;
    return static_cast<float>(fromTop * fromTop * static_cast<long double>(kPathFactor) + 10.0L);
}

float planePosition(float speed, float shellX, ShotNumbers const& numbers) {
    return static_cast<float>(static_cast<long double>(speed) * static_cast<long double>(numbers.planeFactor) *
                              static_cast<long double>(shellX));
}

bool isHit(float shellX, float speed, ShotNumbers const& numbers) {
    return shellX >= 230.0f && shellX < 240.0f && speed > numbers.hitAbove && speed < numbers.hitBelow;
}

float speedFromText(std::string_view text) {
    // The digits read so far as a whole number, and how many of them follow the point.
    double digits = 0.0;
    int decimals = 0;
    bool pointSeen = false;
    for (char const c : text) {
        if (c == '.') {
            if (pointSeen) break;
            pointSeen = true;
        } else if (c >= '0' && c <= '9') {
            digits = digits * 10.0 + (c - '0');
            if (pointSeen) ++decimals;
        } else {
            break;
        }
    }
    // Whole numbers of a few digits and their powers of ten are exact in
    // double, so one division gives the nearest double to the decimal value.
    double divisor = 1.0;
    for (int i = 0; i < decimals; ++i) divisor *= 10.0;
    return static_cast<float>(digits / divisor);
}

}  // namespace pl
