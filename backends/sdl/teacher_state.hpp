// teacher_state.hpp -- what the teacher has set with the window's own keys
// (pause, pace, sound) and the variant the lesson was started in, and how the
// window tells it: in its title, and in a badge over a corner of the picture
// or of the black bars beside it.
//
// The badge is a small picture of its own, in the page's colours and glyphs,
// laid over what the window presents; the lesson's page never holds it, so
// the replay tool and every picture of the page are without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl::sdl {

struct TeacherState {
    bool paused = false;
    int paceShift = 0;  // log2 of the pace, -3 to 3
    bool muted = false;
    bool noDevice = false;  // no sound device: the lesson runs silent whatever F10 says
    int variant = 0;        // the lesson's variant, 1 to 16; 0 for the lesson's own numbers
    bool normal() const { return !paused && paceShift == 0 && !muted && !noDevice && variant == 0; }
    bool operator==(TeacherState const&) const = default;
};

// "Полёт снаряда", then the state: "Полёт снаряда — вариант 7, пауза, ×1/4,
// без звука" ("нет звука" in place of "без звука" without a sound device).
std::string windowTitle(TeacherState const& state);

// The badge's words: "вариант 7  ПАУЗА  ×1/4  без звука" (or "нет звука");
// empty at normal pace with sound in the lesson's own numbers.
std::u32string badgeText(TeacherState const& state);

// The badge drawn at one pixel a page pixel: colour numbers, row by row.
struct BadgeImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
inline constexpr std::uint8_t kBadgeInk = 15;     // white
inline constexpr std::uint8_t kBadgePaper = 1;    // blue
inline constexpr std::uint8_t kBadgeFrame = 14;   // yellow
// Text in 8x16 cells of the lesson's font ("×" drawn as the font lacks it),
// on paper, within a one-pixel frame; empty for empty text.
BadgeImage drawBadge(std::u32string const& text, std::uint8_t ink = kBadgeInk, std::uint8_t paper = kBadgePaper,
                     std::uint8_t frame = kBadgeFrame);
// Lines of text the same way, each as long as the longest, one under another.
BadgeImage drawTextBox(std::vector<std::u32string> const& lines, std::uint8_t ink = kBadgeInk,
                       std::uint8_t paper = kBadgePaper, std::uint8_t frame = kBadgeFrame);

}  // namespace pl::sdl
