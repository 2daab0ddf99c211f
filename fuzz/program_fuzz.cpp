// program_fuzz.cpp -- libFuzzer target: the whole lesson under any keys.
#include <cstdio>

#include "fuzz/program_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkProgramRun(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "program: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
