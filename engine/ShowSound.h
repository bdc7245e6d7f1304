// Sound — how the demo starts, uses and stops the sound library: version and init checks with
// their messages and exit codes, the music on channel 0, the spectrum switch, the shutdown.
// Depends on platform/SoundLibrary and the application's message box.
#pragma once

// Samples a second of the mixed output (the capture tool's video takes its music at this rate).
constexpr int soundMixRate = 44100;

// Set by the capture tool's --no-sound: StartSound then reports failure at once, with no box,
// and the show runs without music and spectrum.
extern bool soundSuppressed;

// True when the library is ready. Ends the program with exit code 1 after a message box when
// the library is too old or cannot start.
bool StartSound();
// Loads the music (looping) and plays it on channel 0. Results are not tested.
void StartMusic();
// Switches the spectrum analysis on or off.
void SetSpectrumActive(bool active);
// Spectrum analysis off, music released, library closed.
void StopSound();
