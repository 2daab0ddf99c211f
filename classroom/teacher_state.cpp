// teacher_state.cpp -- the words of the window's title and of the badge.
#include "classroom/teacher_state.hpp"

namespace pl {
namespace {

// The pace as the teacher reads it after the sign: "1/4", "2".
std::string paceDigits(int shift) {
    // The shift is a power of two: -2 gives "1/4", 1 gives "2". Shifting by a negative count is
    // undefined, so a slower pace negates it first.
    return shift < 0 ? "1/" + std::to_string(1 << -shift) : std::to_string(1 << shift);
}

}  // namespace

std::string windowTitle(TeacherState const& state) {
    std::string title = "Полёт снаряда";
    std::string words;
    auto add = [&](std::string const& word) { words += (words.empty() ? "" : ", ") + word; };
    if (state.test) add("контрольная");
    if (state.variant != 0) add("вариант " + std::to_string(state.variant));
    if (state.paused) add("пауза");
    if (state.paceShift != 0) add("×" + paceDigits(state.paceShift));
    // A missing device outweighs muting, so only one of the two is ever said.
    if (state.noDevice) add("нет звука");
    else if (state.muted) add("без звука");
    if (state.unsaved) add("попытки не сохранены");
    // With nothing set the title stays bare, without a dangling dash.
    if (!words.empty()) title += " — " + words;
    return title;
}

std::u32string badgeText(TeacherState const& state) {
    std::u32string text;
    // Words are set apart by two blanks here, not by commas as in the title.
    auto add = [&](std::u32string const& word) { text += (text.empty() ? U"" : U"  ") + word; };
    if (state.test) add(U"КОНТРОЛЬНАЯ");
    if (state.variant != 0) {
        std::u32string word = U"вариант ";
        // Digits are ASCII, so each char widens straight to its code point with no decoding; the
        // "/" of a pace does too.
        for (char c : std::to_string(state.variant)) word += static_cast<char32_t>(c);
        add(word);
    }
    if (state.paused) add(U"ПАУЗА");
    if (state.paceShift != 0) {
        std::u32string word = U"×";
        for (char c : paceDigits(state.paceShift)) word += static_cast<char32_t>(c);
        add(word);
    }
    if (state.noDevice) add(U"нет звука");
    else if (state.muted) add(U"без звука");
    else if (state.soundWaiting) add(U"Звук: нажмите любую клавишу");
    if (state.unsaved) add(U"попытки не сохранены");
    // The question about clearing takes the place of the offer to restore, so the badge never
    // names both keys at once.
    if (state.clearAsked) add(U"Shift+F4 ещё раз: очистить попытки");
    else if (state.restorable) add(U"Ctrl+Z: вернуть очищенные попытки");
    return text;
}

}  // namespace pl
