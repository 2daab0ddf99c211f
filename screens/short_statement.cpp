// short_statement.cpp -- menu item 2: the givens in short form, the typed
// speed, and the user's own shot at that speed.
//
// The screen sets colour 13 for its givens and leaves it set through the
// flight page: every drawing and text that names no colour uses it.
#include <cmath>
#include <string>

#include "platform/cp866.hpp"
#include "screens/page_tables.hpp"
#include "screens/return_to_menu.hpp"
#include "screens/screens.hpp"
#include "screens/speed_entry.hpp"
#include "simulation/explanation.hpp"
#include "simulation/flight.hpp"
#include "screens/shot.hpp"

namespace pl {

namespace {

constexpr std::size_t kSpeedLength = 3;

// A digit or the point. The key is compared as text, so the NUL that leads a
// key without a character sorts below "0" and is refused.
bool acceptedInSpeed(KeyCode const& key) {
    std::string_view const text = key.text();
    return (text >= "0" && text <= "9") || text == ".";
}

// The loops of the v on rows 7 and 8: 16 pixels a row.
constexpr float kRow7Loop = 100.0f;
constexpr float kRow8Loop = 116.0f;

// The marks of the givens, drawn into the blanks left for them on rows 6 and
// 7, and on row 8 when a variant states the shell's speed on row 7.
// Each is named in the page's text twin too, in the cell where it is read.
void drawGivenSymbols(Platform& p, bool shellSpeedGiven) {
    p.screen.drawCircle({59.0f, 80.0f}, 2.0f);      // the degree sign after "60"
    nameMark(p.screen, MarkKind::degreeRing, {59.0f, 80.0f});
    p.screen.drawCircle({3.0f, 92.0f}, 2.0f);       // the loop of alpha
    p.screen.drawLine({5.0f, 92.0f}, {9.0f, 81.0f});   // its rising stroke
    p.screen.drawLine({5.0f, 90.0f}, {13.0f, 93.0f});  // its tail
    nameMark(p.screen, MarkKind::alpha, {3.0f, 92.0f});
    if (shellSpeedGiven) {
        drawSpeedSymbol(p, kRow7Loop);                  // v0, the shell's speed ...
        p.screen.drawCircle({11.0f, kRow7Loop + 8.0f}, 2.0f);  // ... with its index 0
        nameMark(p.screen, MarkKind::index0, {11.0f, kRow7Loop + 8.0f});
        drawSpeedSymbol(p, kRow8Loop);                  // the v of the asked-for speed
    } else {
        drawSpeedSymbol(p, kRow7Loop);                  // the v of the asked-for speed
    }
}

}  // namespace

std::string readSpeedText(Platform& p) {
    float echoColumn = 44.0f;
    std::string speedText;
    for (;;) {
        p.keyboard.expect(WaitHint::speedEntry(static_cast<int>(speedText.size())));
        KeyCode key = p.keyboard.pollKey();
        while (key.isEmpty()) key = p.keyboard.pollKey();
        if (acceptedInSpeed(key)) {
            p.screen.moveCursor(10, static_cast<int>(std::nearbyint(echoColumn)));
            if (speedText.size() < kSpeedLength) {
                p.screen.printText(key.text(), LineEnd::stay);
                speedText += key.text();
                echoColumn = static_cast<float>(echoColumn + 1.0f);
            }
        }
        if (key.isCharacter(kEnter) && speedText.size() == kSpeedLength) {
            p.keyboard.expect(WaitHint::busy());
            return speedText;
        }
    }
}

void drawSpeedSymbol(Platform& p, float loopY) {
    auto const below = [loopY](long double dy) { return static_cast<float>(loopY + dy); };
    p.screen.drawCircle({4.0f, loopY}, 2.0f, kCurrentColour, {.aspect = 2.0f});
    p.screen.drawLine({4.0f, below(2.0L)}, {4.0f, below(12.0L)});
    p.screen.drawLine({4.0f, below(12.0L)}, {10.0f, below(-1.0L)});
    p.screen.drawLine({4.0f, below(1.0L)}, {2.0f, below(5.0L)});
    nameMark(p.screen, MarkKind::vShape1, {4.0f, loopY});
}

void showShortStatement(Platform& p) {
    p.screen.clearScreen();
    p.screen.enterGraphicsMode();
    p.screen.setForeground(14);
    p.screen.moveCursor(1, 30);
    p.screen.printText("КРАТКОЕ УСЛОВИЕ"_cp866, LineEnd::next);

    // The H is Latin; the blanks leave room for the hand-drawn alpha and v.
    p.screen.setForeground(13);
    p.screen.moveCursor(5, 1);
    // A variant's numbers stand where the lesson's do: H from column 6 (a
    // height of three digits ends one cell sooner), the angle's two digits
    // before the degree sign's blank, the shell's speed on row 7.
    ProblemGivens const givens = variantGivens(p.settings.variant);
    p.screen.printText(std::string(" H = "_cp866) + std::to_string(givens.height) + std::string(" м"_cp866), LineEnd::next);
    p.screen.printText(withNumber("   = 60"_cp866, 5, givens.angle), LineEnd::next);
    // A variant gives the shell's speed, which the student's numbers follow
    // from; the lesson's own short statement leaves it to the full statement.
    bool const shellSpeedGiven = p.settings.variant != 0;
    if (shellSpeedGiven) p.screen.printText(withNumber("   = 400 м/с"_cp866, 5, givens.shellSpeed), LineEnd::next);
    p.screen.printText("   = ?"_cp866, LineEnd::next);
    drawGivenSymbols(p, shellSpeedGiven);

    p.screen.moveCursor(10, 20);
    p.screen.printText("Введите скорость (м/с):"_cp866, LineEnd::next);
    p.screen.printText("                         (три знака)"_cp866, LineEnd::next);

    std::string const typed = readSpeedText(p);
    float const speed = speedFromText(typed);

    // The flight page: the label "v = speed" on row 1, over the black of its cells.
    p.screen.clearScreen();
    p.screen.enterGraphicsMode();
    drawFiringRange(p);
    p.screen.printText("  ="_cp866, LineEnd::stay);
    p.screen.printNumber(speed);
    drawSpeedSymbol(p, 3.0f);
    bool const hit = runUserShot(p, speed);
    // The record of tries hears of it; nothing on the page or in time changes.
    if (p.machine().tryListener() != nullptr) {
        ShotNumbers const numbers = shotNumbers(p.settings);
        FlightInMetres const metres = flightInMetres(numbers, speed);
        std::string mistake;  // a hit reads as no mistake
        for (TypicalMistake const& m : metres.mistakes)
            mistake += (mistake.empty() ? "" : "; ") + mistakeName(m.kind, numbers);
        p.machine().tellTry(TryReport{.typed = typed,
                                      .speed = speed,
                                      .hit = hit,
                                      .variant = p.settings.variant,
                                      .behind = metres.meeting.reached ? metres.plane.behind : std::nan(""),
                                      .mistake = mistake});
    }

    returnToMenuOnEsc(p, 51);
}

}  // namespace pl
