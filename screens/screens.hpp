// screens.hpp -- the screens of the menu: the full statement with its traced
// parabola, the short statement with the user's try, the mathematical model,
// the demonstration, each ending with returnToMenuOnEsc, and the experiment,
// which Esc leaves. Each returns to the menu.
#pragma once

#include "platform/platform.hpp"

namespace pl {

void showFullStatement(Platform& p);
void showShortStatement(Platform& p);
void showMathModel(Platform& p);
void showDemonstration(Platform& p);
// The experiment, when the teacher has turned it on (LessonSettings::experiment).
void showExperiment(Platform& p);

}  // namespace pl
