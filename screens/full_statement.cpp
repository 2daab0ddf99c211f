// full_statement.cpp -- the first menu item: the problem in five lines of text,
// the picture of the situation in three frames, and the shell's parabola traced
// one pixel a pass from the cannon through the plane down to the X axis.
#include "screens/return_to_menu.hpp"
#include "screens/page_tables.hpp"
#include "screens/screens.hpp"

namespace pl {

namespace {

constexpr int kCurrent = kCurrentColour;

// Strings 2 to 6 are one paragraph printed from a single cursor placement:
// the first line is indented by 21 blanks, the others by 16. Row 9 leaves
// four blanks after "углом" for the alpha and one after "60" for the degree
// ring; its last letter, "C", is Latin, as are "Y", "X", "O" and "H".
constexpr auto kStrings = std::to_array<PageString>({
    // order row col  placed
    { 1,  1, 33, true,  "ПОЛНОЕ УСЛОВИЕ"_cp866},
    { 2,  7,  1, true,  "                     Самоубийца угнал самолет и летит над по-"_cp866},
    { 3,  8,  1, false, "                лигоном. Там стреляет пушка и снаряд вылетает"_cp866},
    { 4,  9,  1, false, "                под углом    = 60  со  скоростью  400  м/с. C"_cp866},
    { 5, 10,  1, false, "                какой  скоростью  должен  лететь  самоубийца,"_cp866},
    { 6, 11,  1, false, "                чтобы  его мечта сбылась?"_cp866},
    { 7, 14, 18, true,  "Y"_cp866},
    { 8, 23, 48, true,  "X"_cp866},
    { 9, 23, 18, true,  "O"_cp866},
    {10, 19, 30, true,  "H"_cp866},
});

// The neutral story in the same cells: the paragraph ends where the lesson's
// does on rows 7 to 10, row 9 keeps "углом", "= 60" and the speed in their
// columns with the blanks for the alpha and the degree ring, and the cell
// under the ring's top (row 8, column 34) stays blank.
constexpr auto kNeutralParagraph = std::to_array<std::string_view>({
    "                     Самолет  летит  горизонтально  над поли-"_cp866,
    "                гоном. Там  пушка стреляет, и снаряд вылетает"_cp866,
    "                под углом    = 60  со  скоростью  400  м/с. С"_cp866,
    "                какой   скоростью   должен  лететь   самолет,"_cp866,
    "                чтобы снаряд встретился с ним?"_cp866,
});

// The angle stands in row 9 at columns 32 and 33, just before the degree
// ring's blank, and the shell's speed at columns 51 to 53, in both stories.
constexpr int kSpeedString = 4;
constexpr std::size_t kAngleAt = 31;
constexpr std::size_t kSpeedAt = 50;

constexpr PixelPoint kBarrelBreech{150, 350};
constexpr PixelPoint kBarrelMuzzle{160, 330};
constexpr int kBarrelColour = 15;

constexpr auto kPicture = std::to_array<PageItem>({
    // 1: the degree ring after "60" on row 9
    {1, PageMark{MarkKind::degreeRing, {267, 129}, kCurrent}},
    // 2: alpha in the blank of row 9
    {2, PageMark{MarkKind::alpha, {214, 140}, 7, kCurrent}},
    // 3: alpha beside the elevation arc
    {3, PageMark{MarkKind::alpha, {164, 345}, 15, 15}},
    // 4: three frames, drawn inner, outer, middle
    {4, PageLine{{100, 70}, {500, 400}, 11, LineShape::box}},
    {4, PageLine{{90, 60}, {510, 410}, 12, LineShape::box}},
    {4, PageLine{{95, 65}, {505, 405}, 10, LineShape::box}},
    // 5: the Y axis, the X axis, then their arrow heads
    {5, PageLine{{150, 200}, {150, 360}, 14}},
    {5, PageLine{{400, 350}, {140, 350}, 14}},
    {5, PageLine{{150, 200}, {155, 210}, 14}},
    {5, PageLine{{400, 350}, {390, 355}, 14}},
    {5, PageLine{{150, 200}, {145, 210}, 14}},
    {5, PageLine{{400, 350}, {390, 345}, 14}},
    // 6: the plane, a filled ellipse nine pixels wide and its filled tail
    {6, PageCircle{{226, 248}, 9, 4, {std::nullopt, std::nullopt, 0.4f}}},
    {6, PageFill{{226, 248}, 4, 4}},
    {6, PageLine{{225, 244}, {220, 239}, 4}},
    {6, PageLine{{220, 239}, {220, 245}, 4}},
    {6, PageFill{{222, 244}, 4, 4}},
    // 7: the speed arrow above the plane
    {7, PageLine{{235, 230}, {250, 230}, 2}},
    {7, PageLine{{250, 230}, {247, 228}, 2}},
    {7, PageLine{{250, 230}, {247, 232}, 2}},
    // 8: the letter v above the arrow
    {8, PageMark{MarkKind::vShape1, {239, 212}, 15, 15}},
    // 9: the cannon barrel
    {9, PageLine{kBarrelBreech, kBarrelMuzzle, kBarrelColour}},
    // 10: the height mark, with arrow heads at both ends
    {10, PageLine{{226, 248}, {226, 350}, 2}},
    {10, PageLine{{226, 248}, {230, 253}, 2}},
    {10, PageLine{{226, 248}, {222, 253}, 2}},
    {10, PageLine{{226, 350}, {222, 343}, 2}},
    {10, PageLine{{226, 350}, {230, 343}, 2}},
});

// 11: the elevation arc at the cannon, from the X axis up to the angle, 60
// degrees in the lesson's own numbers (1.0466667 rad).
std::array<PageItem, 1> elevationArc(int angle) {
    return {PageItem{11, PageCircle{{150, 350}, 10, 2, {0.0f, arcRadians(angle)}}}};
}

// The parabola y = (x - 256)^2 * 0.01 + 238 from the cannon's column to the
// X axis beyond the plane, one pixel a pass. The step 0.005 is not exact in
// single precision and every sum rounds up, so the counter grows by
// 0.0050048828125 a pass: 42,359 passes, the last at x = 361.996826171875.
constexpr float kTraceStart = 150;
constexpr float kTraceLimit = 362;
constexpr float kTraceStep = 0.005f;
constexpr float kTraceCentre = 256;
constexpr float kTraceFactor = 0.01f;
constexpr float kTraceApex = 238;
constexpr int kTraceColour = 9;

void drawBarrel(GraphicsScreen& screen) {
    screen.drawLine(kBarrelBreech, kBarrelMuzzle, kBarrelColour);
}

// Each pass sets its pixel at the height computed in the pass before, so the
// first pass sets (150, 0) and clears it again at once. The barrel, which the
// parabola crosses, is drawn again after every pixel.
void traceParabola(GraphicsScreen& screen) {
    float traceY = 0;
    for (float traceX = kTraceStart; traceX <= kTraceLimit;
         traceX = static_cast<float>(traceX + kTraceStep)) {
        screen.setPixel({traceX, traceY}, kTraceColour);
        // The square of a single-precision difference is exact in extended
        // precision; the whole expression is rounded to single once.
        long double const offset = static_cast<long double>(traceX) - kTraceCentre;
        traceY = static_cast<float>(offset * offset * static_cast<long double>(kTraceFactor) +
                                    static_cast<long double>(kTraceApex));
        screen.setPixel({150, 0}, 0);
        drawBarrel(screen);
    }
}

}  // namespace

void showFullStatement(Platform& p) {
    // The page's strings in the chosen story, with the variant's angle and
    // shell speed in the lesson's cells: every angle has two digits, every
    // speed three, so the marks keep their blanks.
    ProblemGivens const givens = variantGivens(p.settings.variant);
    auto strings = kStrings;
    if (p.settings.story == Story::neutral)
        for (int order = 2; order <= 6; ++order)
            strings = withText(strings, order, kNeutralParagraph[static_cast<std::size_t>(order - 2)]);
    std::string const speedLine =
        withNumber(withNumber(strings[kSpeedString - 1].text, kAngleAt, givens.angle), kSpeedAt, givens.shellSpeed);
    strings = withText(strings, kSpeedString, speedLine);

    GraphicsScreen& screen = p.screen;
    screen.clearScreen();
    screen.setForeground(7);
    printStrings(screen, strings, 1, 6);
    drawItems(screen, kPicture, 1, 5);
    // "Y", "X" and "O" go after the axes into cells the axes do not touch.
    screen.setForeground(3);
    printStrings(screen, strings, 7, 9);
    drawItems(screen, kPicture, 6, 10);
    screen.setForeground(15);
    printStrings(screen, strings, 10, 10);
    drawItems(screen, elevationArc(givens.angle), 11, 11);
    traceParabola(screen);
    drawBarrel(screen);
    returnToMenuOnEsc(p, 50);
}

}  // namespace pl
