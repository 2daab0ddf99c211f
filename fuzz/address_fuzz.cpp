// address_fuzz.cpp -- libFuzzer target: any text read as the web page's address.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/page_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const fault = pl::fuzz::checkAddress({reinterpret_cast<char const*>(data), size});
    if (!fault.empty()) {
        std::fprintf(stderr, "address: %s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
