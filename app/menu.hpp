// menu.hpp -- the title picture and the menu, as the flow in run_program.cpp
// uses them. Internal to app/.
#pragma once

#include "platform/platform.hpp"

namespace pl {

// What Enter chose in the menu: one of the screens, or "ВЫХОД".
enum class MenuChoice { fullStatement, shortStatement, mathModel, demonstration, experiment, exit };

// The aeroplane with its flag, the green prompt on row 28, and the wait for the
// space bar. Returns once the space bar has been read; the green set for the
// prompt is still in force, so the menu that follows prints its heading green.
void showTitleScreen(Platform& p);

// The framed list of five items (six with the experiment: "ОПЫТ" before
// "ВЫХОД", the frame one band taller) and the "*" marker, moved with Up and Down and
// confirmed with Enter. Returns the item chosen; the marker has been erased and
// the foreground colour is green. The heading "МЕНЮ" takes the colour in force
// at entry.
MenuChoice showMainMenu(Platform& p);

}  // namespace pl
