// simulation.hpp -- the firing range, the shot, the speed entry and the demonstration.
#pragma once

#include "platform/platform.hpp"

namespace pl {

void showShortStatement(Platform& p);
void showDemonstration(Platform& p);

}  // namespace pl
