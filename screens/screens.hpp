// screens.hpp -- the four screens of the menu: the full statement with its
// traced parabola, the short statement with the user's try, the mathematical
// model, and the demonstration. Each ends with returnToMenuOnEsc and returns.
#pragma once

#include "platform/platform.hpp"

namespace pl {

void showFullStatement(Platform& p);
void showShortStatement(Platform& p);
void showMathModel(Platform& p);
void showDemonstration(Platform& p);

}  // namespace pl
