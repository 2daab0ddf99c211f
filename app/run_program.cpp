// run_program.cpp -- the lesson's flow: start, title picture, then the menu and
// the chosen screen in turn until "ВЫХОД".
//
// Each screen ends with returnToMenuOnEsc and then returns, and the loop here
// shows the menu again. The pages come in the same order as if every screen
// called the menu from inside itself, but the call chain stays flat however
// long a lesson runs: nothing is pending but runProgram and the current screen.
#include "platform/platform.hpp"

#include "app/menu.hpp"
#include "screens/screens.hpp"

namespace pl {

int runProgram(Platform& p) {
    p.screen.clearScreen();
    p.screen.enterGraphicsMode();  // clears the page again; foreground 15
    showTitleScreen(p);
    for (;;) {
        switch (showMainMenu(p)) {
        case MenuChoice::fullStatement: showFullStatement(p); break;
        case MenuChoice::shortStatement: showShortStatement(p); break;
        case MenuChoice::mathModel: showMathModel(p); break;
        case MenuChoice::demonstration: showDemonstration(p); break;
        case MenuChoice::experiment: showExperiment(p); break;
        case MenuChoice::exit: return 0;  // the menu stays on the page without its marker
        }
    }
}

}  // namespace pl
