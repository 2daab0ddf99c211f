// teacher_state.hpp -- what the teacher has set with a live back end's own
// keys (pause, pace, sound) and the variant the lesson was started in, and the
// words that tell it: the window's title and the badge over a corner of the
// picture or of the black bars beside it.
#pragma once

#include <string>

namespace pl {

struct TeacherState {
    bool paused = false;
    int paceShift = 0;  // log2 of the pace, -3 to 3
    bool muted = false;
    bool noDevice = false;  // no sound device: the lesson runs silent whatever F10 says
    int variant = 0;        // the lesson's variant, 1 to 16; 0 for the lesson's own numbers
    bool soundWaiting = false;  // the page: the browser starts the sound only after a key or a click
    bool unsaved = false;       // the record of tries could not be saved (the page's storage, the
                                // window's --log); it is kept in memory until it is
    bool test = false;          // a test runs: the menu offers only the statements until it is ended
    bool clearAsked = false;    // the window: Shift+F4 was pressed once, and again clears the record
    bool restorable = false;    // the window: the record is shown, and tries cleared from it can come back
    bool normal() const {
        return !paused && paceShift == 0 && !muted && !noDevice && variant == 0 && !soundWaiting && !unsaved &&
               !test && !clearAsked && !restorable;
    }
    bool operator==(TeacherState const&) const = default;
};

// "Полёт снаряда", then the state: "Полёт снаряда — контрольная, вариант 7,
// пауза, ×1/4, без звука" ("нет звука" in place of "без звука" without a sound device).
std::string windowTitle(TeacherState const& state);

// The badge's words: "КОНТРОЛЬНАЯ  вариант 7  ПАУЗА  ×1/4  без звука" (or "нет звука", or
// "Звук: нажмите любую клавишу"), then "попытки не сохранены" while so, and
// "Shift+F4 ещё раз: очистить попытки" while a clearing waits for its second press,
// "Ctrl+Z: вернуть очищенные попытки" while cleared tries can come back;
// empty at normal pace with sound in the lesson's own numbers.
std::u32string badgeText(TeacherState const& state);

}  // namespace pl
