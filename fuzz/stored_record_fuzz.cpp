// stored_record_fuzz.cpp -- libFuzzer target: any text read as the web page's stored record of tries.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/page_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkStoredRecord({reinterpret_cast<char const*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "stored_record: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
