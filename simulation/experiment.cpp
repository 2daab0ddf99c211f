// experiment.cpp -- the closed form of the experiment's flight.
#include "simulation/experiment.hpp"

#include <cmath>
#include <numbers>

namespace pl {

namespace {

// sin of 0 to 90 degrees. The angles a class uses most come out exact (sin 30
// is 0.5, not the nearest double below it), so 400 cos 60 is 200 m/s exactly.
double sinQuadrant(int degrees) {
    switch (degrees) {
    case 0: return 0.0;
    case 30: return 0.5;
    case 45: return std::sqrt(0.5);
    case 90: return 1.0;
    default: return std::sin(degrees * std::numbers::pi / 180.0);
    }
}

int quadrantAngle(int degrees) {
    int const d = ((degrees % 360) + 360) % 360;
    return d <= 90 ? d : d <= 180 ? 180 - d : d <= 270 ? d - 180 : 360 - d;
}

Crossing crossingAt(ExperimentFlight const& f, double t) {
    double const shellX = f.shellX(t);
    double const planeX = f.planeX(t);
    return Crossing{.time = t,
                    .shellX = shellX,
                    .planeX = planeX,
                    .difference = shellX - planeX,
                    .shellVx = f.vx,
                    .shellVy = f.vy - kGravity * t};
}

}  // namespace

double sinDegrees(int degrees) {
    int const d = ((degrees % 360) + 360) % 360;
    double const s = sinQuadrant(quadrantAngle(d));
    return d > 180 ? -s : s;
}

double cosDegrees(int degrees) { return sinDegrees(90 - degrees); }

ExperimentFlight flyExperiment(ExperimentSetting const& setting) {
    ExperimentFlight f{};
    f.setting = setting;
    f.vx = setting.shellSpeed * cosDegrees(setting.angle);
    f.vy = setting.shellSpeed * sinDegrees(setting.angle);
    f.topTime = f.vy / kGravity;
    f.topX = f.shellX(f.topTime);
    f.topHeight = f.vy * f.vy / (2.0 * kGravity);
    f.flightTime = 2.0 * f.vy / kGravity;
    f.range = f.shellX(f.flightTime);

    double const height = setting.height;
    double const discriminant = f.vy * f.vy - 2.0 * kGravity * height;
    if (discriminant < 0.0) return f;
    double const root = std::sqrt(discriminant);
    // The crossing going up as the difference of two near numbers would lose
    // its digits for a low height; the product of the two times is 2H/g.
    double const downTime = (f.vy + root) / kGravity;
    f.down = crossingAt(f, downTime);
    if (height > 0.0) f.up = crossingAt(f, 2.0 * height / (kGravity * downTime));
    for (auto const& crossing : {f.up, f.down})
        if (crossing && std::fabs(crossing->difference) <= kHitDistance) {
            f.hit = crossing;
            break;
        }
    return f;
}

}  // namespace pl
