// program_check.hpp -- the whole lesson run in the headless back end on keys
// decoded from a fuzz input.
//
// Shared by the libFuzzer target and the regression tests. The first byte
// chooses whether the keys are typed ahead or each when the program waits;
// the rest decodes into at most maxKeys keys, leaning towards the keys the
// lesson answers (space, Enter, Esc, Up, Down, the digits and the point) but
// reaching every character 0-255, every scan code, and held keys repeated.
// The run ends at "ВЫХОД" (status 0) or when the keys are used up and the
// program waits for one; either way the page holds only colours 0-15 and the
// foreground is one of them.
#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"

namespace pl::fuzz {

// The keys the lesson answers somewhere, and a few it drops.
inline constexpr KeyCode kLessonKeys[] = {
    KeyCode::character(kSpace), KeyCode::character(kEnter), KeyCode::character(kEscape),
    KeyCode::extended(scan::kUp), KeyCode::extended(scan::kDown),
    KeyCode::character('0'), KeyCode::character('1'), KeyCode::character('2'), KeyCode::character('3'),
    KeyCode::character('4'), KeyCode::character('5'), KeyCode::character('6'), KeyCode::character('7'),
    KeyCode::character('8'), KeyCode::character('9'), KeyCode::character('.'),
    KeyCode::character(kBackspace), KeyCode::character(kTab), KeyCode::character(0),
    KeyCode::extended(scan::kLeft), KeyCode::extended(scan::kRight), KeyCode::extended(scan::kF1),
    KeyCode::extended(kEnter), KeyCode::extended(kEscape), KeyCode::extended(kSpace),
    KeyCode::character(','), KeyCode::character('/'), KeyCode::character(0x8F),
};

// Bytes 0-0xDF pick one of the lesson's keys; 0xE0-0xEF a character and
// 0xF0-0xFF a scan code given by the next byte; after a key, 0xD0-0xDF in
// place of a lesson key repeats it 2-17 times, as a held key does.
inline std::vector<KeyCode> decodeKeys(FuzzInput& in, std::size_t maxKeys) {
    std::vector<KeyCode> keys;
    constexpr std::size_t kLessonKeyCount = sizeof kLessonKeys / sizeof kLessonKeys[0];
    while (!in.done() && keys.size() < maxKeys) {
        std::uint8_t const b = in.byte();
        if (b >= 0xF0) {
            keys.push_back(KeyCode::extended(in.byte()));
        } else if (b >= 0xE0) {
            KeyCode const key = KeyCode::character(in.byte());
            keys.push_back(key);
        } else if (b >= 0xD0 && !keys.empty()) {
            KeyCode const held = keys.back();
            for (int i = 0; i < 2 + (b - 0xD0) && keys.size() < maxKeys; ++i) keys.push_back(held);
        } else {
            keys.push_back(kLessonKeys[b % kLessonKeyCount]);
        }
    }
    return keys;
}

inline std::string checkProgramRun(std::uint8_t const* data, std::size_t size, std::size_t maxKeys = 40) {
    FuzzInput in(data, size);
    bool const typeAhead = in.byte() & 1;
    std::vector<ScriptToken> script;
    for (KeyCode const key : decodeKeys(in, maxKeys)) script.emplace_back(key);
    HeadlessBackend backend(std::move(script), typeAhead);
    Platform p(backend);
    try {
        int const status = runProgram(p);
        if (status != 0) return "the program ended with status " + std::to_string(status);
    } catch (ProgramStop const& stop) {
        if (stop.reason != ProgramStop::Reason::waitingForKey) return "the run stopped for a reason other than its keys";
    }
    if (int const v = strayColour(p.screen.page()); v >= 0) return "a pixel holds colour " + std::to_string(v);
    if (p.screen.foreground() < 0 || p.screen.foreground() > 15) return "the foreground left the 16 colours";
    return {};
}

}  // namespace pl::fuzz
