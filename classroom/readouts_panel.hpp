// readouts_panel.hpp -- the readouts beside the picture: during a try and the
// demonstration the flight in metres, frame by frame (the running time, the
// shell's place and velocity's parts, the plane's place), and once the outcome
// stands what it meant: where the shell climbed to the plane's height, where
// the plane was then, the speed it needed and, for a miss, a word on the
// typical mistake. The window draws the lines in the lesson's font in its bars;
// the web page shows them at its side.
// Never part of the lesson's page.
//
// The panel hears the flight screens through the machine (platform/readouts.hpp).
// The numbers stand through the flight and its end; any other wait (the menu,
// the next speed entry) puts them away, so that nobody reads the last try's
// numbers as their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/readouts.hpp"
#include "platform/wait_hint.hpp"

namespace pl {

class ReadoutsPanel : public ReadoutListener {
public:
    void flightStarted(bool demonstration, float speed) override;
    void flightFrame(FlightReadout const& readout) override;
    void flightEnded(FlightOutcome const& outcome) override;
    // What the program waits for now: a wait other than a screen's end puts the last flight away.
    void waitChanged(WaitHint wait);

    // The panel's words as they stand, UTF-8: a heading, the numbers of the
    // frame last told, then the outcome's sentences, one a paragraph.
    struct Text {
        std::string heading;                 // "Полёт в метрах (g = 9,81 м/с²)"
        std::vector<std::string> numbers;    // "t = 1,52 с", "снаряд: x = 304 м, y = 500 м", ...
        std::vector<std::string> outcome;    // the meeting, then each mistake's word
    };
    Text text() const;
    // The same as lines of at most `columns` characters for a grid of 8x16
    // cells, the sentences wrapped at blanks, the numbers two to a line where
    // they fit, a blank line between the parts. Every character is in code
    // page 866 but the "²" of the heading, which the window draws itself.
    std::vector<std::u32string> lines(std::size_t columns) const;
    // Grows with every change to what the panel says.
    std::uint64_t version() const { return m_version; }

private:
    enum class Phase { idle, flying, ended };
    Phase m_phase = Phase::idle;
    bool m_demonstration = false;
    float m_speed = 0;
    FlightReadout m_readout;
    FlightOutcome m_outcome;
    std::uint64_t m_version = 0;
};

// `text` broken at blanks into lines of at most `columns` characters (a word
// longer than that on a line of its own, cut).
std::vector<std::u32string> wrapWords(std::u32string const& text, std::size_t columns);

}  // namespace pl
