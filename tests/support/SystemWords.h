// SystemWords — the system's own words for a file that is not there, as the program passes them
// on in its messages (the C library's on POSIX, Windows' own from its error code).
#pragma once

#include <string>

std::string NoSuchFileWords();
