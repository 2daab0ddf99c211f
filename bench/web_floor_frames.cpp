// web_floor_frames.cpp -- the frames the web page's floors put on their
// canvases: one phase of the lesson run headless (phase_frames.hpp, as for
// present_floor), the page looked at every 1/60 s of program time from the
// last key, and the rows that changed at each look, written as a script for
// bench/web/floor.html:
//
//   build/bench/web_floor_frames --phase trace|demonstration|miss > frames.js
//
// var plFloorFrames = [[[firstRow, rows, left, right, "base64 of colour numbers"], ...], ...];
// (the first frame is the whole page; each run's colours are its whole rows,
// of which the columns left to right changed). And the floor's two still
// pictures, the title and the menu after the space bar, each the base64 of
// its 640x480 colour numbers:
//
//   build/bench/web_floor_frames --still > pictures.js
//
// var plStillPictures = ["title", "menu"];
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "phase_frames.hpp"

namespace {

std::string base64(std::string const& in) {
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

// One frame for the page: each run of neighbouring rows in one box as
// [first, count, left, right, base64].
std::string script(bench::PhaseFrame const& rows) {
    std::string frame = "[";
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end].y == rows[end - 1].y + 1 && rows[end].left == rows[i].left &&
               rows[end].right == rows[i].right)
            ++end;
        std::string bytes;
        for (std::size_t r = i; r < end; ++r) bytes.append(rows[r].pixels.begin(), rows[r].pixels.end());
        frame += "[" + std::to_string(rows[i].y) + "," + std::to_string(end - i) + "," + std::to_string(rows[i].left) +
                 "," + std::to_string(rows[i].right) + ",\"" + base64(bytes) + "\"],";
        i = end;
    }
    return frame + "]";
}

std::string pictureBase64(pl::FrameBuffer const& page) {
    std::string bytes;
    for (int y = 0; y < pl::kScreenHeight; ++y) bytes.append(page.row(y).begin(), page.row(y).end());
    return base64(bytes);
}

// The title as the space bar finds it, and the menu it brings, settled.
int stillPictures() {
    bench::PhaseFrames const looked = bench::recordPhase("space", 0, 1.0);
    pl::FrameBuffer menu = looked.first;
    for (bench::PhaseFrame const& frame : looked.frames)
        for (bench::PhaseRow const& row : frame)
            std::copy(row.pixels.begin(), row.pixels.end(), menu.row(row.y).begin());
    std::printf("var plStillPictures = [\n\"%s\",\n\"%s\"];\n", pictureBase64(looked.first).c_str(),
                pictureBase64(menu).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--still") == 0) return stillPictures();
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
        std::fprintf(stderr, "usage: web_floor_frames --phase trace|demonstration|miss | --still\n");
        return 2;
    }
    bench::PhaseFrames const looked = bench::recordPhase(keys, 0, seconds);
    bench::PhaseFrame whole;  // the first frame: all of the page
    for (int y = 0; y < pl::kScreenHeight; ++y)
        whole.push_back({y, std::vector<std::uint8_t>(looked.first.row(y).begin(), looked.first.row(y).end())});
    std::printf("var plFloorFrames = [\n");
    std::printf("%s,\n", script(whole).c_str());
    for (bench::PhaseFrame const& frame : looked.frames) std::printf("%s,\n", script(frame).c_str());
    std::printf("];\n");
    std::fprintf(stderr, "web_floor_frames: %zu frames\n", looked.frames.size() + 1);
    return 0;
}
