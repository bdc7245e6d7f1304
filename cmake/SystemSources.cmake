# What differs by system lives in files of that system only, named by a suffix: `X_posix.cpp`
# and `X_windows.cpp` beside one `X.h`, and for the headless GL `_egl` and `_wgl`. This picks,
# from a folder's sources, the common ones and those of the system being built for; a new system
# is a new suffix here and its files, never a branch in an old file.
include_guard(DIRECTORY)

# The suffix of this system's files, for a list of sources named one by one.
if(WIN32)
  set(TARNIS_SYSTEM windows)
else()
  set(TARNIS_SYSTEM posix)
endif()

function(tarnis_system_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_(posix|egl)\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_(windows|wgl)\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
