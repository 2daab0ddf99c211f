// experiment.cpp -- the experiment's flight: where the shell passes the
// plane's height, the top of its path, its range, and the hit.
#include "simulation/experiment.hpp"

#include <cmath>

namespace pl {

namespace {

Crossing crossingAt(ShotInMetres const& shot, double planeSpeed, double time) {
    ShellState const shell = shellAt(shot, time);
    double const planeX = planeSpeed * time;
    return Crossing{.time = time,
                    .shellX = shell.x,
                    .planeX = planeX,
                    .difference = shell.x - planeX,
                    .shellVx = shell.vx,
                    .shellVy = shell.vy};
}

}  // namespace

ExperimentFlight flyExperiment(ExperimentSetting const& setting) {
    ShotInMetres const shot{.shellSpeed = static_cast<double>(setting.shellSpeed),
                            .angle = static_cast<double>(setting.angle),
                            .height = static_cast<double>(setting.height)};
    ShellState const start = shellAt(shot, 0.0);
    ExperimentFlight f{};
    f.setting = setting;
    f.vx = start.vx;
    f.vy = start.vy;
    f.topTime = f.vy / kGravity;
    f.topX = f.shellX(f.topTime);
    f.topHeight = f.vy * f.vy / (2.0 * kGravity);
    f.flightTime = 2.0 * f.vy / kGravity;
    f.range = f.shellX(f.flightTime);

    Meeting const meeting = meetingOf(shot);
    if (!meeting.reached) return f;
    // The two times at the height multiply to 2H/g; at H = 0 the shot starts
    // at the height, and only the landing counts.
    double const upTime = meeting.shell.time;
    double const downTime = setting.height > 0 ? 2.0 * shot.height / (kGravity * upTime) : f.flightTime;
    if (setting.height > 0) f.up = crossingAt(shot, setting.planeSpeed, upTime);
    f.down = crossingAt(shot, setting.planeSpeed, downTime);
    for (auto const& crossing : {f.up, f.down})
        if (crossing && std::fabs(crossing->difference) <= kHitDistance) {
            f.hit = crossing;
            break;
        }
    return f;
}

}  // namespace pl
