// script_fuzz.cpp -- libFuzzer target: any text read as a key script.
#include <cstdio>

#include "fuzz/script_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkKeyScript({reinterpret_cast<char const*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "script: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
