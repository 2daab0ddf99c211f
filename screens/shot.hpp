// shot.hpp -- the firing range and one shot: the plane crossing the top of the
// screen, the shell climbing its parabola, the hit test, the explosion, the
// outcome text and the victory tune. Everything here draws through the screen
// service; nothing reads the keyboard.
#pragma once

#include <string_view>

#include "platform/platform.hpp"
#include "simulation/flight.hpp"

namespace pl {

// Played in the background after a hit; about eight seconds long.
inline constexpr std::string_view victoryTune = "MBo1l2ddL8dl2dp16 fl4 eeddc+l2d";

// The cyan sky, the brown ground strip and the cannon, on a freshly cleared screen.
void drawFiringRange(Platform& p);

// The plane with the centre of its body at (planeX, 50): outline in dark grey,
// body and tail fin filled light grey.
void drawPlane(Platform& p, float planeX);
// Redraws the plane's outline in the sky colour. The grey body and fin stay.
void erasePlane(Platform& p, float planeX);

// One shell: a brown ring of radius 2 filled red.
void drawShell(Platform& p, PixelPoint centre);

// Covers the top-left corner, where the first pass draws its shell, with `colour`.
void restoreCorner(Platform& p, int colour);

// A filled light-red ellipse about (centreX, 50) that spreads in 37 rings.
void drawExplosion(Platform& p, float centreX);
// The same explosion about any point of the page.
void drawExplosionAt(Platform& p, PixelPoint centre);

// The flight at the right speed: the plane stays above the shell and is hit.
void runDemonstrationShot(Platform& p);
// The flight at the typed speed in m/s, its hit test and its outcome; true
// when the shell hit.
bool runUserShot(Platform& p, float speed);

}  // namespace pl
