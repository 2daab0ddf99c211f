# toolchain-aarch64.cmake -- builds for 64-bit ARM with Debian's cross compiler
# (g++-aarch64-linux-gnu) against the arm64 libraries (libpng-dev:arm64 and the
# like), and runs what the build and the tests start under qemu-user:
#     cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# ctest runs the test programs under qemu-user (the font generator is built
# for this machine: cmake/host_tools.cmake).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/usr/aarch64-linux-gnu)
# Programs (pkg-config, qemu) are the host's; libraries and headers come from
# Debian's multiarch folders, which the cross compiler searches by itself.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Otherwise pkg-config finds the host's libraries (SDL2) and the link fails.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
