# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour, which
# has std::thread). TARNIS_WIN64_PREFIX is the folder the libraries were built into
# (packaging/windows/build-deps.sh); it is searched before the compiler's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

if(NOT TARNIS_WIN64_PREFIX AND DEFINED ENV{TARNIS_WIN64_PREFIX})
  set(TARNIS_WIN64_PREFIX $ENV{TARNIS_WIN64_PREFIX})
endif()
# try_compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNIS_WIN64_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${TARNIS_WIN64_PREFIX} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the prefix's .pc files and the cross runtime's (zlib), never the build machine's.
if(TARNIS_WIN64_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${TARNIS_WIN64_PREFIX}/lib/pkgconfig:/usr/${triple}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
