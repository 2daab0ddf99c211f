// program.hpp -- the lesson's spine: start, title picture, menu, and the way
// every screen hands control back to the menu.
#pragma once

#include "platform/platform.hpp"

namespace pl {

// The program: the title picture, then the menu and the chosen screens until
// "ВЫХОД". Returns the exit status (0).
int runProgram(Platform& p);

// The common ending of the four screens: the yellow prompt "Для выхода в меню
// нажмите Esc" on row 28 from `promptColumn`, then a busy poll until Esc.
// When it returns the screen returns at once and the menu is shown again.
void returnToMenuOnEsc(Platform& p, int promptColumn);

}  // namespace pl
