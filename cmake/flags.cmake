# flags.cmake -- the language, the build's options and the compiler's flags,
# once for every build of the tree: native, cross (cmake/toolchain-*.cmake),
# the web page (emscripten) and Windows.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
    # The page carries no debugging information: it would only make it larger.
    if(EMSCRIPTEN)
        set(CMAKE_BUILD_TYPE Release)
    else()
        set(CMAKE_BUILD_TYPE RelWithDebInfo)
    endif()
endif()

option(PL_WERROR "Treat warnings as errors" OFF)
option(PL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(PL_BENCH "Build the benchmarks" ON)
option(PL_FUZZ "Build the fuzz targets (needs clang)" OFF)
option(PL_HARDEN "Build with the hardening a Debian package has (stack protector, fortified calls, read-only relocations)" ON)
set(PL_FONT_FILE "/usr/share/consolefonts/Uni2-VGA16.psf.gz" CACHE FILEPATH
    "The 8x16 console font whose glyphs are embedded in the program")

# The pictures depend on exact IEEE single-precision arithmetic with x87 extended
# intermediates where the code asks for long double: no fast-math, no contraction.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
# 32-bit x86: single precision in SSE registers as on x86-64, so that a value
# is rounded to single precision where the code stores or casts it (in x87
# registers GCC keeps it wider); long double stays x87's extended type.
if(NOT EMSCRIPTEN AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
    add_compile_options(-msse2 -mfpmath=sse)
endif()
# Nothing reads errno after arithmetic: without it the compiler rounds with the
# processor's own conversion (lrint) instead of calling the maths library; the
# values are the same.
add_compile_options(-fno-math-errno)
if(PL_WERROR)
    add_compile_options(-Werror)
endif()
# Debian's hardening, as its packages are built; sanitizer and fuzzing builds
# check in their own way, and the page and Windows have other loaders.
if(PL_HARDEN AND NOT PL_SANITIZE AND NOT PL_FUZZ AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
if(PL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # g++ 12's flow analysis through the sanitizers' checks takes values in the
    # standard library's std::function and std::regex for unset; the normal
    # build still has the warning, and the sanitizers check the running code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()
