// return_to_menu.hpp -- the common ending of the four screens: the prompt and
// the wait for Esc. The menu itself is shown by the flow in app/, once the
// screen has returned.
#pragma once

#include "platform/platform.hpp"

namespace pl {

// The yellow prompt "Для выхода в меню нажмите Esc" on row 28 from
// `promptColumn`, then a busy poll until Esc. When it returns the screen
// returns at once and the menu is shown again.
void returnToMenuOnEsc(Platform& p, int promptColumn);

}  // namespace pl
