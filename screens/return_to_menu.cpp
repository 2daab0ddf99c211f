// return_to_menu.cpp -- the common ending of the four screens.
#include "screens/return_to_menu.hpp"

namespace pl {

void returnToMenuOnEsc(Platform& p, int promptColumn) {
    p.screen.setForeground(14);
    p.screen.moveCursor(28, promptColumn);
    p.screen.printText("Для выхода в меню нажмите Esc"_cp866);
    // Every key but Esc is read and dropped; the prompt stays.
    p.keyboard.expect(WaitHint::screenEnd());
    while (!p.keyboard.pollKey().isCharacter(kEscape)) {
    }
    p.keyboard.expect(WaitHint::busy());
}

}  // namespace pl
