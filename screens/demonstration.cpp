// demonstration.cpp -- menu item 4: the shot at the right speed, always a hit.
#include "platform/cp866.hpp"
#include "screens/return_to_menu.hpp"
#include "screens/screens.hpp"
#include "screens/shot.hpp"

namespace pl {

void showDemonstration(Platform& p) {
    p.screen.clearScreen();
    p.screen.enterGraphicsMode();
    drawFiringRange(p);
    p.screen.setForeground(7);
    p.screen.moveCursor(1, 34);
    p.screen.printText("ДЕМОНСТРАЦИЯ"_cp866, LineEnd::next);
    runDemonstrationShot(p);
    returnToMenuOnEsc(p, 50);
}

}  // namespace pl
