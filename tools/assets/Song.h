// Song — the music's fixed timing: 50 Hz ticks as on the old sound chips, six ticks a row,
// sixteen rows a bar, 80 bars. The generator renders exactly this many samples and the data
// tests expect them back from the MP3 (gapless), which is what keeps the loop seamless.
// Depends on nothing.
#pragma once

constexpr int songSampleRate = 44100;
constexpr int samplesPerTick = songSampleRate / 50;  // 882
constexpr int ticksPerRow = 6;                        // 125 beats a minute, a row a sixteenth
constexpr int rowsPerBar = 16;
constexpr int songBars = 80;
constexpr long songTicks = long(songBars) * rowsPerBar * ticksPerRow;
constexpr long songSamples = songTicks * samplesPerTick;  // 6 773 760, 153.6 s
