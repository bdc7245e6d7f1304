// ShowRunner — runs the player's show headless for a test, in a child process of its own (the
// show's state is program-wide and plays once per process), with hooks after every show frame
// and after every step; what the hooks Report() comes back to the test as text. The child is
// RunInChild's: see ChildProcess.h for what that asks of a test with more than one run.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct ShowRun {
    int width = 64;
    int height = 48;
    bool sound = false;          // false: as the capture tool's --no-sound
    std::string folder;          // the folder that holds data/; empty: the source folder
    long stopAfterFrame = 0;     // 0: the whole show; else Escape after this show frame
    std::function<void(long frame)> onFrame;   // after the frame's swap, its GL context current
    std::function<void(int step)> onStepDone;  // after a step's Done, GL context current
    std::function<void(int step)> onStepStart; // before a step's Inits, GL context current
    std::function<void(long next)> onJump;     // after a jump, with the frame that plays next
    // When set, a show frame for which it returns false is drawn through a one-pixel scissor:
    // the show's numbers and GL state are the same, and a run that looks at few pictures is
    // many times faster under software rendering.
    std::function<bool(long frame)> drawFrame;
};

struct ShowResult {
    int exitCode = -1;
    std::string report;   // everything Report() wrote, in order
    std::string errors;   // the child's standard error (message boxes land here)
};

// Must be called before the test process makes a GL context of its own (a forked child cannot
// use the parent's renderer threads); it refuses with a message in errors otherwise.
ShowResult RunShow(const ShowRun& run);
// Called from the hooks (in the child): appends a line to the report.
void Report(const std::string& line);
// In the test: each line of a report, as its first word (the tag the hook gave it) and the rest.
void ReadReport(const std::string& report,
                const std::function<void(const std::string& tag, std::istringstream& fields)>& read);

// The frame on the render surface, RGBA rows top first (called from a hook).
std::vector<unsigned char> ReadFrame(int width, int height);

// Compares a picture (RGBA, rows top first) with tests/golden/<name>.png: at most badFraction
// of the pixels may differ by more than tolerance in a channel. With TARNIS_UPDATE_GOLDEN=1 in
// the environment the golden file is written instead. On a mismatch the picture is written to
// the build folder for a look, and the message says where.
std::string CompareWithGolden(const std::string& name, int width, int height,
                              const std::vector<unsigned char>& rgba, int tolerance = 24,
                              double badFraction = 0.02);
