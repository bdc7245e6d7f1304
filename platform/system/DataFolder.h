// DataFolder — where the show's data/ is found: the current folder, else beside the executable,
// in ../share/tarnis beside the executable's folder, in the repository (for a program in its
// build tree) and in the build-time prefix.
#pragma once

#include <string>
#include <vector>

// The show reads data/ relative to the current folder. When the current folder has none, looks
// in the folders above in order and changes into the first that has one, once. False when none
// has one: lookedIn, when given, receives the folders looked in, in order; without it they are
// named on stderr.
bool EnterDataFolder(std::vector<std::string>* lookedIn = nullptr);
