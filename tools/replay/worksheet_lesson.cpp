// worksheet_lesson.cpp -- what the worksheet says of the lesson, in the
// version the teacher chose: the story, the shell's speed of the variant and
// what follows from it.
#include <string_view>

#include "platform/platform.hpp"
#include "backends/headless/headless_backend.hpp"
#include "simulation/flight.hpp"
#include "tools/replay/worksheet.hpp"

namespace pl {

namespace {

// The page that stands when the lesson, typed `keys`, next waits for a key.
FrameBuffer pageAfter(std::string_view keys, LessonSettings const& settings) {
    HeadlessBackend backend(parseKeyScript(keys));
    Platform p(backend, settings);
    backend.attach(p.machine());
    try {
        runProgram(p);
    } catch (ProgramStop const&) {
    }
    return p.machine().page();
}

}  // namespace

WorksheetLesson worksheetLesson(LessonSettings const& settings) {
    ShotNumbers const numbers = shotNumbers(settings);
    std::string const v0 = std::to_string(numbers.shellSpeed), answer = std::to_string(numbers.answer);
    WorksheetLesson lesson;
    if (settings.variant != 0) lesson.version = "Вариант " + std::to_string(settings.variant);
    // The full statement's own words, in one paragraph.
    lesson.statement = settings.story == Story::neutral
                           ? "Самолет летит горизонтально над полигоном. Там пушка стреляет, и снаряд вылетает под углом "
                             "α = 60° со скоростью " + v0 + " м/с. С какой скоростью должен лететь самолет, чтобы "
                             "снаряд встретился с ним?"
                           : "Самоубийца угнал самолет и летит над полигоном. Там стреляет пушка и снаряд вылетает "
                             "под углом α = 60° со скоростью " + v0 + " м/с. С какой скоростью должен лететь "
                             "самоубийца, чтобы его мечта сбылась?";
    lesson.givens = {"H = 1000 м", "α = 60°", "v₀ = " + v0 + " м/с"};
    lesson.wanted = "v = ?";
    lesson.solution = {
        "Дальность полёта снаряда: S = 2 · v₀² · sin α · cos α / g",
        "Время полёта: t = 2 · v₀ · sin α / g",
        "Самолёт должен пролететь S за время t: v = S / t = v₀ · cos α = " + v0 + " · 0,5 = " + answer + " м/с",
    };
    lesson.answer = "Ответ: " + answer + " м/с";
    lesson.hits = "В уроке снаряд попадает в самолёт при любой скорости больше " +
                  std::to_string(static_cast<int>(numbers.hitAbove)) + " и меньше " +
                  std::to_string(static_cast<int>(numbers.hitBelow)) + " м/с; при " + answer +
                  " м/с самолёт летит точно над снарядом.";
    lesson.statementPage = pageAfter("space enter", settings);
    lesson.modelPage = pageAfter("space down down enter", settings);
    return lesson;
}

}  // namespace pl
