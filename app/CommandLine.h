// CommandLine — the player's command line read into its start options, and the whole numbers
// both programs (the player and the capture tool) read from theirs. Pure; no window, no files.
#pragma once

#include <string>

#include "Unit2.h"

// What a command line asks the player for.
enum class PlayerRequest { Play, Help, Version };

// A whole number written in decimal digits alone (no sign, space or prefix) that fits a long;
// false for anything else, so a wrapped or saturated value is never taken as meant.
bool ParseWholeNumber(const std::string& text, long& value);

// Reads argv into start and request; false with a one-line problem on a usage error.
bool ParsePlayerOptions(int argc, char** argv, PlayerStart& start, PlayerRequest& request, std::string& problem);
