// badge.hpp -- a few words as a small picture of the window's own, in the
// page's colours and glyphs, laid over what the window presents: the badge of
// the teacher's state, the record panel, the on-screen keys' labels. The
// lesson's page never holds it, so the replay tool and every picture of the
// page are without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl::sdl {

// The badge drawn at one pixel a page pixel: colour numbers, row by row.
struct BadgeImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(BadgeImage const&) const = default;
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
