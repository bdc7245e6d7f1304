# What differs by system lives in files of that system only, named by a suffix: `X_posix.cpp`,
# `X_windows.cpp` and `X_web.cpp` beside one `X.h`; a few suffixes name what several systems
# share instead: `_sdl` (the desktop systems' SDL2 devices), `_threads` (systems with threads),
# `_egl` and `_wgl` (the headless GL). This picks, from a folder's sources, the common ones and
# those of the system being built for; a new system is a new line here and its files, never a
# branch in an old file.
#
#   system    its own files and the shared ones it takes
#   posix     _posix _egl _sdl _threads
#   windows   _windows _wgl _sdl _threads
#   web       _web, and _posix where no _web file stands beside it (emscripten's C library is
#             POSIX: files, folders, the console and signals work as they are)
include_guard(DIRECTORY)

# The suffix of this system's files, for a list of sources named one by one.
if(EMSCRIPTEN)
  set(TARNIS_SYSTEM web)
elseif(WIN32)
  set(TARNIS_SYSTEM windows)
else()
  set(TARNIS_SYSTEM posix)
endif()

function(tarnis_system_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "_(windows|wgl|egl|sdl|threads)\\.cpp$")
    foreach(source ${sources})
      if(source MATCHES "^(.*)_web\\.cpp$")
        list(REMOVE_ITEM sources ${CMAKE_MATCH_1}_posix.cpp)
      endif()
    endforeach()
  elseif(WIN32)
    list(FILTER sources EXCLUDE REGEX "_(posix|egl|web)\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_(windows|wgl|web)\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
