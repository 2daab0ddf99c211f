// drawing_fuzz.cpp -- libFuzzer target: drawing and text calls with any arguments.
#include <cstdio>

#include "fuzz/drawing_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    pl::fuzz::FuzzInput in(data, size);
    std::string const fault = pl::fuzz::checkDrawingCalls(in);
    if (!fault.empty()) {
        std::fprintf(stderr, "drawing: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
