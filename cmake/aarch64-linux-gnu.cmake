# Cross-building for 64-bit ARM Linux (arm64: Raspberry Pi OS, ARM laptops and servers) on a
# Debian machine with that architecture added (dpkg --add-architecture arm64): Debian's cross
# compilers (crossbuild-essential-arm64) and the libraries' own :arm64 packages, which multiarch
# puts beside the machine's in /usr/lib/aarch64-linux-gnu (the headers are shared). `./run arm64`
# builds with it into build-arm64/.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# Libraries, their CMake and pkg-config files from the arm64 folders only, never the machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# What the build runs of its own programs (GoogleTest's list of tests) runs under qemu-user,
# with the arm64 libraries of this machine's root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
