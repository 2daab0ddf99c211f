// music_fuzz.cpp -- libFuzzer target: any text parsed and played as tunes.
#include <cstdio>
#include <string_view>

#include "fuzz/music_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkTunes({reinterpret_cast<char const*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "music: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
