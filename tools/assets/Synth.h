// Synth — a small chip-sound synthesiser in the manner of the three-voice sound chips of the
// 1980s: square-wave voices with arpeggios, slides and vibrato, a noise generator for drums,
// volume envelopes in sixteen steps updated at 50 Hz, fixed stereo placement and an echo on
// one voice. Notes are events in ticks; each voice plays one note at a time.
// Depends on the C++ standard library only.
#pragma once

#include <vector>

struct Instrument {
    std::vector<int> volume;    // level 0..15 per tick from the note's start; the last one holds
    int releasePerTick = 3;     // levels lost per tick after the note's end
    float duty = 0.5f;          // of the square wave
    bool tone = true;
    float noiseRate = 0;        // Hz at which the noise generator changes; 0 = no noise
    std::vector<int> noiseTicks;  // when set, noise only on the first this-many ticks
    float slidePerTick = 0;     // semitones added every tick (drums fall fast)
    float vibratoDepth = 0;     // semitones
    int vibratoDelay = 0;       // ticks before vibrato starts
    float gain = 1;
};

struct NoteEvent {
    long tick;       // start
    int length;      // ticks until release
    float pitch;     // MIDI note number
    int instrument;
    std::vector<int> arpeggio;  // semitone offsets cycled one per tick (empty = none)
};

struct Voice {
    std::vector<NoteEvent> notes;  // in time order
    float left = 0.5f, right = 0.5f;
    float echoMix = 0;   // echo level (ping-pong, 3 rows late)
};

// Renders `ticks` ticks of the voices as interleaved stereo floats. The render runs the song
// twice and keeps the second pass, so the echo and the release tails of the end already sound
// at the start: played in a loop, the seam cannot be heard.
std::vector<float> RenderLoop(const std::vector<Instrument>& instruments, const std::vector<Voice>& voices,
                              long ticks, int sampleRate, int samplesPerTick, int echoSamples);
