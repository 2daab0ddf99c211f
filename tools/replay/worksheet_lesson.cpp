// worksheet_lesson.cpp -- what the worksheet says of the lesson, in the
// version the teacher chose: the story, the variant's givens (v0, alpha, H)
// and what follows from them.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/platform.hpp"
#include "backends/headless/headless_backend.hpp"
#include "simulation/explanation.hpp"
#include "simulation/flight.hpp"
#include "platform/number_text.hpp"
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

// The meeting in metres, with an example of a slow plane's lag.
std::string metresParagraph(ShotNumbers const& numbers) {
    Meeting const meeting = meetingOf(shotInMetres(numbers));
    ShellState const& shell = meeting.shell;
    std::string const g = "g = " + decimalText(kGravity, 2) + " м/с²";
    if (!meeting.reached)
        return "В метрах (" + g + ", без сопротивления воздуха) снаряд не долетает до высоты самолёта: выше всего он "
               "поднимается на " + decimalText(shell.y) + " м через " + decimalText(shell.time, 1) + " с.";
    // A plane three quarters as fast as needed: as far behind as a student's slow try leaves it.
    float const slow = static_cast<float>(std::nearbyint(shell.vx * 0.75));
    return "В метрах (" + g + ", без сопротивления воздуха): снаряд поднимается на высоту самолёта " +
           std::to_string(numbers.height) + " м через t ≈ " + decimalText(shell.time, 1) + " с, в x ≈ " +
           decimalText(shell.x) + " м от пушки; его скорость там " + decimalText(shell.vx) +
           " м/с по горизонтали и " + decimalText(shell.vy) + " м/с вверх. Самолёт на " + decimalText(shell.vx) +
           " м/с в этот момент прямо над снарядом, а на " + decimalText(slow) + " м/с отстал бы на " +
           decimalText(std::nearbyint(shell.x) - std::nearbyint(planeAtMeeting(meeting, slow).position)) + " м.";
}

// The typical mistakes of this version, one row a speed.
std::vector<WorksheetLesson::MistakeRow> mistakeRows(ShotNumbers const& numbers) {
    std::vector<TypicalMistake> table = typicalMistakes(numbers);
    std::stable_sort(table.begin(), table.end(),
                     [](TypicalMistake const& a, TypicalMistake const& b) { return a.speed < b.speed; });
    std::vector<WorksheetLesson::MistakeRow> rows;
    for (TypicalMistake const& m : table) {
        std::string const speed = decimalText(m.speed) + " м/с";
        // The lesson's font has no subscript; paper has.
        std::string name = mistakeName(m.kind, numbers);
        if (auto const at = name.find("v0"); at != std::string::npos) name.replace(at, 2, "v₀");
        if (!rows.empty() && rows.back().speed == speed) rows.back().mistakes += "; " + name;
        else rows.push_back({speed, name});
    }
    return rows;
}

// What the full statement's page shows, for a reader who cannot see it: the
// drawing is the same in every version, the words carry its angle and speed.
std::string statementPicture(std::string const& alpha, std::string const& v0) {
    return "Экран урока «ПОЛНОЕ УСЛОВИЕ». В рамке — текст условия, как выше: снаряд вылетает под углом " + alpha +
           " со скоростью " + v0 + " м/с. Под ним чертёж: ось Y вверх и ось X вправо из начала координат O. "
           "В начале координат пушка, её ствол поднят над осью X на угол α, отмеченный дугой. Синяя парабола — "
           "траектория снаряда: от пушки вверх, через вершину и вниз до оси X. Красный самолёт находится на "
           "параболе немного левее её вершины, на высоте H над осью X: её показывает вертикальная стрелка H. "
           "Стрелка v над самолётом показывает, что он летит вправо.";
}

// What the model's page shows, as it writes its formulas in this version.
std::string modelPicture(ShotNumbers const& numbers, Formulas formulas) {
    bool const corrected = formulas == Formulas::corrected;
    std::string const v0 = std::to_string(numbers.shellSpeed), answer = std::to_string(numbers.answer);
    return std::string("Экран урока «МАТЕМАТИЧЕСКАЯ МОДЕЛЬ»: формулы решения, записанные дробями. "
                       "Дальность полёта S = 2 · v₀² · sin α · cos α / g. Справа: ") +
           (corrected ? "v = S / t" : "S = v / t") +
           " и время полёта t = 2 · v₀ · sin α / g. Ниже: v = (" + (corrected ? "2 · v₀² · sin α · cos α" : "2 · v₀ · sin α · cos α") +
           ") / (2 · v₀ · sin α) = v₀ · cos α = " + v0 + " · " + std::string(cosineOnPage(numbers.angle)) + " = " + answer +
           " (м/с). Внизу: «Ответ: " + answer + " м/с».";
}

}  // namespace

WorksheetLesson worksheetLesson(LessonSettings const& settings) {
    ShotNumbers const numbers = shotNumbers(settings);
    std::string const v0 = std::to_string(numbers.shellSpeed), answer = std::to_string(numbers.answer);
    std::string const alpha = "α = " + std::to_string(numbers.angle) + "°";
    WorksheetLesson lesson;
    if (settings.variant != 0) lesson.version = "Вариант " + std::to_string(settings.variant);
    // The full statement's own words, in one paragraph.
    lesson.statement = settings.story == Story::neutral
                           ? "Самолет летит горизонтально над полигоном. Там пушка стреляет, и снаряд вылетает под углом " +
                                 alpha + " со скоростью " + v0 + " м/с. С какой скоростью должен лететь самолет, чтобы "
                                 "снаряд встретился с ним?"
                           : "Самоубийца угнал самолет и летит над полигоном. Там стреляет пушка и снаряд вылетает "
                             "под углом " + alpha + " со скоростью " + v0 + " м/с. С какой скоростью должен лететь "
                             "самоубийца, чтобы его мечта сбылась?";
    lesson.givens = {"H = " + std::to_string(numbers.height) + " м", alpha, "v₀ = " + v0 + " м/с"};
    lesson.wanted = "v = ?";
    // cos alpha with a decimal comma; only cos 60 is exact, the others give the answer to a whole m/s.
    std::string cosine(cosineOnPage(numbers.angle));
    std::replace(cosine.begin(), cosine.end(), '.', ',');
    lesson.solution = {
        "Дальность полёта снаряда: S = 2 · v₀² · sin α · cos α / g",
        "Время полёта: t = 2 · v₀ · sin α / g",
        "Самолёт должен пролететь S за время t: v = S / t = v₀ · cos α = " + v0 + " · " + cosine +
            (numbers.angle == 60 ? " = " : " ≈ ") + answer + " м/с",
    };
    lesson.answer = "Ответ: " + answer + " м/с";
    lesson.hits = "В уроке снаряд попадает в самолёт при любой скорости больше " +
                  std::to_string(static_cast<int>(numbers.hitAbove)) + " и меньше " +
                  std::to_string(static_cast<int>(numbers.hitBelow)) + " м/с; при " + answer +
                  " м/с самолёт летит точно над снарядом.";
    lesson.hitBand = std::to_string(static_cast<int>(numbers.hitAbove)) + " < v < " +
                     std::to_string(static_cast<int>(numbers.hitBelow));
    lesson.metres = metresParagraph(numbers);
    lesson.mistakes = mistakeRows(numbers);
    lesson.statementPage = pageAfter("space enter", settings);
    lesson.modelPage = pageAfter("space down down enter", settings);
    lesson.statementPicture = statementPicture(alpha, v0);
    lesson.modelPicture = modelPicture(numbers, settings.formulas);
    return lesson;
}

std::vector<WorksheetLesson> everyVersion(LessonSettings const& settings) {
    std::vector<WorksheetLesson> versions;
    for (int variant = 0; variant <= kLastVariant; ++variant) {
        LessonSettings version = settings;
        version.variant = variant;
        versions.push_back(worksheetLesson(version));
    }
    return versions;
}

std::string variantAddress(std::string const& page, int variant) {
    return page + (page.find('?') == std::string::npos ? "?variant=" : "&variant=") + std::to_string(variant);
}

}  // namespace pl
