# toolchain-mingw64.cmake -- builds the programs for 64-bit Windows with Debian's
# mingw-w64 cross compilers (g++-mingw-w64-x86-64-posix: the posix thread model,
# which GoogleTest needs; winpthreads is linked in statically like everything
# else). SDL2, libpng, giflib and GoogleTest come from the folder that
# scripts/windows-deps fills (build-windows/deps unless PL_WINDOWS_DEPS names
# another), zlib from Debian's libz-mingw-w64-dev. Everything is linked
# statically: the programs need only Windows' own DLLs.
#     scripts/windows-deps build-windows/deps
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
# `make windows` does both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PL_MINGW}-windres)

if(NOT PL_WINDOWS_DEPS)
    set(PL_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps)
endif()
get_filename_component(PL_WINDOWS_DEPS ${PL_WINDOWS_DEPS} ABSOLUTE)
# try_compile's projects read this file again: hand them the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PL_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${PL_MINGW} ${PL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's static archive, not the import library libz.dll.a beside it.
set(ZLIB_USE_STATIC_LIBS ON)
# The main thread's stack as large as Linux gives it (8 MiB; Windows' default
# is 1 MiB), so that a deep call or a page on the stack fits on both.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,8388608")

# pkg-config sees only the Windows libraries, with what a static link needs.
set(ENV{PKG_CONFIG_LIBDIR} ${PL_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# The test programs run under wine, started by ctest.
find_program(PL_WINE NAMES wine)
if(PL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PL_WINE})
endif()
