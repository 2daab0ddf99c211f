// shot.cpp -- the firing range, the frame loop of a flight and its outcome.
//
// The flight is counted in single precision: the shell's horizontal position
// is the loop counter and grows by the float nearest 0.2, each sum stored as a
// float before it is compared. The positions that follow from it are worked
// out in long double and stored as floats once, so the frame counts and the
// pixels come out the same on every run.
#include "screens/shot.hpp"

#include "platform/cp866.hpp"

namespace pl {

namespace {

constexpr float kPlaneBodyY = 50.0f;        // the line the plane flies along: the height H
constexpr float kShellStep = 0.2f;          // the counter's step per frame
constexpr float kDemonstrationLimit = 230.0f;
constexpr float kUserLimit = 660.0f;
constexpr int kSkyColour = 3;
constexpr int kBrown = 6;
constexpr int kPlaneOutline = 8;
constexpr int kPlaneBody = 7;
constexpr int kShellBody = 4;
constexpr int kExplosionColour = 12;
constexpr int kOutcomeColour = 13;

// The plane's points lie a constant away from its position; the sum is taken
// wide and stored once.
float offset(float position, long double constant) {
    return static_cast<float>(static_cast<long double>(position) + constant);
}

// Steps 1-3 of the plane: the body's ellipse and the two lines of the tail fin.
void drawPlaneOutline(Platform& p, float planeX, int colour) {
    p.screen.drawCircle({planeX, kPlaneBodyY}, 20.0f, colour, {.aspect = 0.25f});
    float const tailX = offset(planeX, -15.0L);
    p.screen.drawLine({tailX, 47.0f}, {tailX, 35.0f}, colour);
    p.screen.drawLine({tailX, 35.0f}, {offset(planeX, -5.0L), 45.0f}, colour);
}

// A counted empty loop of 4000 passes that only takes time.
void explosionDelay(Platform& p) {
    for (float counter = 1.0f; counter <= 4000.0f; counter = static_cast<float>(counter + 1.0f))
        p.delayPass();
}

void printOutcome(Platform& p, std::string_view text) {
    p.screen.setForeground(kOutcomeColour);
    p.screen.moveCursor(12, 35);
    p.screen.printText(text, LineEnd::next);
}

// "УPA": the second and third letters are the Latin P and A.
constexpr std::string_view kHitText = "УPA ПОПАЛ!!!"_cp866;
constexpr std::string_view kMissText = "ЭХ ТЫ, НЕ ПОПАЛ."_cp866;

enum class FlightEnd { hit, limit };

// Where the two flights differ. The demonstration has no hit test and flies
// the plane at the answer's speed, right above the shell.
struct Flight {
    bool userTry;
    float speed;
    float limit;
    int cornerColour;
    ShotNumbers numbers;
};

// The frame loop shared by both flights.
FlightEnd fly(Platform& p, Flight const& flight) {
    float shellY = 0.0f;  // the height computed in the previous pass; 0 before the first
    for (float shellX = 0.0f; shellX <= flight.limit; shellX = static_cast<float>(shellX + kShellStep)) {
        if (flight.userTry && isHit(shellX, flight.speed, flight.numbers)) return FlightEnd::hit;
        float const planeX = planePosition(flight.speed, shellX, flight.numbers);
        drawPlane(p, planeX);
        drawShell(p, {shellX, shellY});
        shellY = shellHeight(shellX);
        erasePlane(p, planeX);
        restoreCorner(p, flight.cornerColour);
    }
    return FlightEnd::limit;
}

}  // namespace

void drawFiringRange(Platform& p) {
    p.screen.floodFill({100.0f, 300.0f}, kSkyColour, kSkyColour);
    p.screen.drawLine({24.0f, 475.0f}, {640.0f, 480.0f}, kBrown, LineShape::filledBox);
    p.screen.drawLine({16.0f, 480.0f}, {33.0f, 430.0f}, kBrown, LineShape::line);
    p.screen.drawLine({24.0f, 480.0f}, {41.0f, 430.0f}, kBrown, LineShape::line);
    p.screen.drawLine({16.0f, 475.0f}, {0.0f, 480.0f}, kBrown, LineShape::filledBox);
}

void drawPlane(Platform& p, float planeX) {
    drawPlaneOutline(p, planeX, kPlaneOutline);
    p.screen.floodFill({planeX, kPlaneBodyY}, kPlaneBody, kPlaneOutline);
    p.screen.floodFill({offset(planeX, -14.0L), 40.0f}, kPlaneBody, kPlaneOutline);
}

void erasePlane(Platform& p, float planeX) {
    drawPlaneOutline(p, planeX, kSkyColour);
}

void drawShell(Platform& p, PixelPoint centre) {
    p.screen.drawCircle(centre, 2.0f, kBrown);
    p.screen.floodFill(centre, kShellBody, kBrown);
}

void restoreCorner(Platform& p, int colour) {
    p.screen.drawCircle({0.0f, 0.0f}, 2.0f, colour);
    p.screen.floodFill({0.0f, 0.0f}, colour, colour);
}

void drawExplosion(Platform& p, float centreX) { drawExplosionAt(p, {centreX, kPlaneBodyY}); }

void drawExplosionAt(Platform& p, PixelPoint centre) {
    p.screen.drawCircle(centre, 34.0f, kExplosionColour, {.aspect = 0.5f});
    p.screen.floodFill(centre, kExplosionColour, kExplosionColour);
    for (float radius = 35.0f; radius <= 71.0f; radius = static_cast<float>(radius + 1.0f)) {
        p.screen.drawCircle(centre, radius, kExplosionColour, {.aspect = 0.5f});
        explosionDelay(p);
    }
}

void runDemonstrationShot(Platform& p) {
    ShotNumbers const numbers = shotNumbers(p.settings);
    fly(p, {.userTry = false,
            .speed = static_cast<float>(numbers.answer),
            .limit = kDemonstrationLimit,
            .cornerColour = kSkyColour,
            .numbers = numbers});
    drawExplosion(p, 230.0f);
    printOutcome(p, kHitText);
    p.music.playMusic(victoryTune);
}

bool runUserShot(Platform& p, float speed) {
    // The speed label at the top left stands on the black of its text cells.
    Flight const flight{
        .userTry = true, .speed = speed, .limit = kUserLimit, .cornerColour = 0, .numbers = shotNumbers(p.settings)};
    if (fly(p, flight) == FlightEnd::hit) {
        drawExplosion(p, 235.0f);
        p.music.playMusic(victoryTune);
        printOutcome(p, kHitText);
        return true;
    }
    printOutcome(p, kMissText);
    return false;
}

}  // namespace pl
