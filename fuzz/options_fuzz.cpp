// options_fuzz.cpp -- libFuzzer target: any arguments as the lesson's version
// and the window's command line.
#include <cstdio>

#include "fuzz/options_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkOptions({reinterpret_cast<char const*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "options: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
