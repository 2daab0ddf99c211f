// csv_fuzz.cpp -- libFuzzer target: any try as a line of the tries CSV.
#include <cstdio>

#include "fuzz/csv_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkCsvLine(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "csv: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
