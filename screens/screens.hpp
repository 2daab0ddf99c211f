// screens.hpp -- the two explanation pages: the full statement with its traced
// parabola, and the mathematical model.
#pragma once

#include "platform/platform.hpp"

namespace pl {

void showFullStatement(Platform& p);
void showMathModel(Platform& p);

}  // namespace pl
