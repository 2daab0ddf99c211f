// title_screen.cpp -- the first page of the lesson: an aeroplane seen from the
// side, nose to the right, with six windows, a flag on its fin, a wing and a red
// dome, on a light-blue sky; then the prompt and the wait for the space bar.
#include "app/menu.hpp"
#include "platform/angles.hpp"

namespace pl {

namespace {

constexpr int kOutline = 2;  // green
constexpr int kSky = 9;      // light blue

void arc(GraphicsScreen& s, PixelPoint centre, float radius, int startDegrees, int endDegrees) {
    s.drawCircle(centre, radius, kOutline, CircleShape{arcRadians(startDegrees), arcRadians(endDegrees)});
}

void line(GraphicsScreen& s, PixelPoint from, PixelPoint to) { s.drawLine(from, to, kOutline); }

}  // namespace

void showTitleScreen(Platform& p) {
    GraphicsScreen& s = p.screen;

    s.clearScreen();
    s.floodFill({1, 1}, kSky, kSky);

    // The outline is one closed green line: nose, roof, underside, tail fin,
    // tail, wing. Each piece starts where the one it joins ends, so the fill
    // below stays inside it.
    arc(s, {604, 270}, 30, 260, 100);   // front of the nose
    arc(s, {550, 250}, 50, 12, 90);     // upper curve of the nose
    line(s, {550, 200}, {220, 200});    // roof
    line(s, {599, 300}, {384, 300});    // underside in front of the wing
    line(s, {240, 300}, {298, 300});    // underside behind the wing
    line(s, {42, 68}, {72, 200});       // rear edge of the fin
    line(s, {42, 68}, {92, 68});        // top of the fin
    line(s, {72, 200}, {57, 200});      // step at the tail end
    line(s, {57, 200}, {57, 207});
    line(s, {57, 207}, {240, 300});     // underside of the tail
    arc(s, {292, 0}, 212, 199, 250);    // front edge of the fin
    line(s, {310, 250}, {260, 450});    // rear edge of the wing
    line(s, {280, 450}, {419, 250});    // front edge of the wing
    arc(s, {270, 448}, 10, 180, 350);   // wing tip

    float windowX = 240;
    while (windowX <= 540) {
        s.drawCircle({windowX, 230}, 10, kOutline);
        windowX = static_cast<float>(windowX + 60);
    }
    for (float seedX : {240.0f, 300.0f, 360.0f, 420.0f, 480.0f, 540.0f})
        s.floodFill({seedX, 230}, 14, kOutline);

    s.floodFill({557, 250}, 8, kOutline);  // fuselage, fin and wing; the windows stay yellow

    // The dome's ends lie one row above the roof line, which closes it from below.
    arc(s, {454, 198}, 7, 350, 190);
    s.floodFill({454, 197}, 4, kOutline);

    // The flag's stripes share their boundary rows; each later one paints over.
    s.drawLine({69, 107}, {97, 111}, 15, LineShape::filledBox);
    s.drawLine({69, 111}, {97, 117}, 1, LineShape::filledBox);
    s.drawLine({69, 117}, {97, 121}, 4, LineShape::filledBox);

    s.setForeground(2);
    s.moveCursor(28, 42);
    s.printText("Для продолжения нажмите клавишу ПРОБЕЛ"_cp866);

    // Every key but the space bar is read and dropped.
    p.keyboard.expect(WaitHint::title());
    while (!p.keyboard.pollKey().isCharacter(kSpace)) {
    }
    p.keyboard.expect(WaitHint::busy());
}

}  // namespace pl
