// Goldens — frames of the headless show compared with the pictures in tests/golden: their names,
// the comparison in the show's child process (from a frame hook), and the verdicts the test
// expects in the run's report.
#pragma once

#include <string>
#include <vector>

struct Golden {
    int scene;
    long frame;          // show frame, counted from 1
    bool music = false;  // from a run with the music
};

// "sceneNN-FFFFF", with "-music" from a run with the music: the picture's name in tests/golden.
std::string GoldenName(const Golden& g);

// Whether one of the goldens shows this frame of a run with (or without) the music; such a
// frame must be drawn in full.
bool IsGoldenFrame(const std::vector<Golden>& goldens, long frame, bool music);

// From a frame hook: compares the frame on the render surface (width by height) with each
// golden of this run that shows it, and reports the verdict.
void CompareGoldensAt(const std::vector<Golden>& goldens, long frame, bool music, int width, int height);

// In the test: every golden of the run (with or without the music) was compared, and matched.
void ExpectGoldens(const std::string& report, const std::vector<Golden>& goldens, bool music);
