// web_floor_frames.cpp -- the frames the web page's floors put on their
// canvases: one phase of the lesson run headless (as present_floor does), the
// page looked at every 1/60 s of program time from the last key, and the rows
// that changed at each look, written as a script for bench/web/floor.html:
//
//   build/bench/web_floor_frames --phase trace|demonstration|miss > frames.js
//
// var plFloorFrames = [[[firstRow, rows, "base64 of colour numbers"], ...], ...];
// (the first frame is the whole page).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "platform/platform.hpp"

namespace {

// The lesson, headless, with the page looked at every 1/60 s of program time
// from the moment the last key was typed, for `seconds`.
class Recorder : public pl::HeadlessBackend {
public:
    Recorder(std::string const& keys, double seconds)
        : HeadlessBackend(pl::parseKeyScript(keys)), m_seconds(seconds) {}

    void keyboardPolled(pl::Machine& machine) override {
        HeadlessBackend::keyboardPolled(machine);
        if (keysLeft() == 0 && m_typed == 0) {
            m_typed = machine.now();
            m_next = m_typed;
            machine.setDeadline(m_next);
        }
    }
    void deadlineReached(pl::Machine& machine) override {
        if (m_typed == 0) return HeadlessBackend::deadlineReached(machine);
        if (pl::toSeconds(machine.now() - m_typed) <= m_seconds) take(machine.page());
        m_next += pl::kTimeUnitsPerSecond / 60;
        machine.setDeadline(m_next);
    }
    std::vector<std::string> frames;

private:
    void take(pl::FrameBuffer const& page) {
        std::string frame = "[";
        int first = -1;
        auto flush = [&](int end) {
            if (first < 0) return;
            std::string bytes(reinterpret_cast<char const*>(page.row(first).data()),
                              static_cast<std::size_t>(end - first) * pl::kScreenWidth);
            frame += "[" + std::to_string(first) + "," + std::to_string(end - first) + ",\"" + base64(bytes) + "\"],";
            first = -1;
        };
        for (int y = 0; y < pl::kScreenHeight; ++y) {
            bool const changed = frames.empty() ||
                                 std::memcmp(page.row(y).data(), m_last.row(y).data(), pl::kScreenWidth) != 0;
            if (changed && first < 0) first = y;
            if (!changed) flush(y);
        }
        flush(pl::kScreenHeight);
        m_last.pixels = page.pixels;
        frames.push_back(frame + "]");
    }
    static std::string base64(std::string const& in) {
        static char const digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        std::size_t i = 0;
        for (; i + 2 < in.size(); i += 3) {
            unsigned const v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                               static_cast<unsigned char>(in[i + 2]);
            out += {digits[v >> 18], digits[v >> 12 & 63], digits[v >> 6 & 63], digits[v & 63]};
        }
        if (i < in.size()) {
            unsigned v = static_cast<unsigned char>(in[i]) << 16;
            if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
            out += {digits[v >> 18], digits[v >> 12 & 63], i + 1 < in.size() ? digits[v >> 6 & 63] : '=', '='};
        }
        return out;
    }

    double m_seconds;
    pl::ProgramTime m_typed = 0;
    pl::ProgramTime m_next = 0;
    pl::FrameBuffer m_last{};
};

}  // namespace

int main(int argc, char** argv) {
    std::string const phase = argc == 3 && std::strcmp(argv[1], "--phase") == 0 ? argv[2] : "";
    std::string keys;
    double seconds = 0;
    if (phase == "trace") {
        keys = "space enter";
        seconds = 3.0;
    } else if (phase == "demonstration") {
        keys = "space down down down enter";
        seconds = 5.5;
    } else if (phase == "miss") {
        keys = "space down enter 1 6 5 enter";
        seconds = 4.0;
    } else {
        std::fprintf(stderr, "usage: web_floor_frames --phase trace|demonstration|miss\n");
        return 2;
    }
    Recorder recorder(keys, seconds);
    {
        pl::Platform lesson(recorder);
        try {
            pl::runProgram(lesson);
        } catch (pl::ProgramStop const&) {
        }
    }
    std::printf("var plFloorFrames = [\n");
    for (std::string const& frame : recorder.frames) std::printf("%s,\n", frame.c_str());
    std::printf("];\n");
    std::fprintf(stderr, "web_floor_frames: %zu frames\n", recorder.frames.size());
    return 0;
}
