// page_numbers.hpp -- the numbers the page and the program share, said once,
// here: the page reads them from the program at start-up (pageNumbers()) and
// matches none of them by hand.
#pragma once

#include <string>

namespace pl::web {

// A key event's flags, as the page hands them to pl_web_key.
inline constexpr int kKeyShift = 1;
inline constexpr int kKeyCtrl = 2;
inline constexpr int kKeyAlt = 4;
inline constexpr int kKeyMeta = 8;
inline constexpr int kKeyAltGraph = 16;
inline constexpr int kKeyRepeat = 32;
// pl_web_key's answer: the page prevents the browser's own use of the key;
// the key was one of the teacher's.
inline constexpr int kKeyPreventDefault = 1;
inline constexpr int kKeyTeacher = 2;

// The shared numbers as one JSON object: waitKinds (name: number), screenKeys
// (key-script name: number), nextTryKey (the classroom's ScreenKey::nextTry,
// which the program takes as the teacher's "Ещё попытка"), padKeys (how many keys the speed
// pad has, the most a wait offers), keySizes (the on-screen keys' least size,
// gap and margin, CSS px), commands (a button's name: number), keyFlags and
// keyOutcome.
std::string pageNumbers();

}  // namespace pl::web
