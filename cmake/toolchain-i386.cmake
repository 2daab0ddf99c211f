# toolchain-i386.cmake -- builds for 32-bit x86 with Debian's cross compiler
# (g++-i686-linux-gnu; g++-multilib cannot be installed beside the aarch64 cross
# compiler) against the i386 libraries (libpng-dev:i386 and the like). The
# programs run on an x86-64 machine as they are:
#     cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i386.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# The test programs run on this machine as they are; naming an emulator that only starts them (env) tells
# CMake it may run them.
set(CMAKE_CROSSCOMPILING_EMULATOR env)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
