// explanation.cpp -- the meeting and the mistakes in words.
#include "simulation/explanation.hpp"

#include <cmath>

#include "simulation/number_text.hpp"

namespace pl {

// Turns the givens and a plane's speed into metre figures and Russian sentences. The motion comes
// from meetingOf and planeAtMeeting, the likely errors from mistakesOf, and no state is kept
// between calls. When the shell falls short of the height, the meeting holds the top of its path,
// so the plane is placed at that moment instead.
FlightInMetres flightInMetres(ShotNumbers const& numbers, float planeSpeed) {
    Meeting const meeting = meetingOf(shotInMetres(numbers));
    return {.meeting = meeting,
            .plane = planeAtMeeting(meeting, planeSpeed),
            .mistakes = mistakesOf(numbers, planeSpeed)};
}

std::string meetingSentence(ShotNumbers const& numbers, float planeSpeed) {
    Meeting const meeting = meetingOf(shotInMetres(numbers));
    ShellState const& shell = meeting.shell;
    if (!meeting.reached)
        return "Снаряд не долетел до высоты самолёта " + std::to_string(numbers.height) +
               " м: выше всего он поднялся через " + decimalText(shell.time, 1) + " с, на " + decimalText(shell.y) +
               " м.";
    // Whole metres as shown, so that the lag is the difference of the two numbers read.
    double const shellAt = std::nearbyint(shell.x);
    double const planeAt = std::nearbyint(planeAtMeeting(meeting, planeSpeed).position);
    // Subtracting after rounding matters: at 165 m/s with the lesson's numbers 603.1 and 497.6
    // read as 603 and 498, so the lag is 105, while the raw difference would read 106.
    double const behind = shellAt - planeAt;
    std::string where = "Самолёт был в " + decimalText(planeAt) + " м";
    if (behind > 0) where += ": отстал на " + decimalText(behind) + " м.";
    else if (behind < 0) where += ": улетел вперёд на " + decimalText(-behind) + " м.";
    else where += ", прямо над снарядом.";
    // Both start at x = 0 together, so they stay level exactly when the plane's speed is shell.vx.
    return "Снаряд поднялся на высоту самолёта через " + decimalText(shell.time, 1) + " с, в " + decimalText(shellAt) +
           " м от пушки. " + where + " Нужна скорость " + decimalText(shell.vx) + " м/с.";
}

std::vector<std::string> mistakeSentences(ShotNumbers const& numbers, float planeSpeed) {
    std::vector<std::string> words;
    for (TypicalMistake const& m : mistakesOf(numbers, planeSpeed)) words.push_back(mistakeWords(m.kind, numbers));
    return words;
}

}  // namespace pl
