// run_program.cpp -- placeholder until the spine lands: a single prompt.
#include "app/program.hpp"

namespace pl {

int runProgram(Platform& p) {
    p.screen.clearScreen();
    p.screen.enterGraphicsMode();
    returnToMenuOnEsc(p, 50);
    return 0;
}

void returnToMenuOnEsc(Platform& p, int promptColumn) {
    p.screen.setForeground(14);
    p.screen.moveCursor(28, promptColumn);
    p.screen.printText("Для выхода в меню нажмите Esc"_cp866);
    while (!p.keyboard.pollKey().isCharacter(kEscape)) {
    }
}

}  // namespace pl
