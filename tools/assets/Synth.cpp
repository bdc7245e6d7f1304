// Synth — the chip voices, drums, envelopes, echo and the loop render.
// Depends on the C++ standard library only.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Sixteen volume steps of about 2 dB each, as the chips' logarithmic DACs; 0 is silence.
float LevelGain(int level) { return level <= 0 ? 0.0f : std::pow(10.0f, (level - 15) * 2.0f / 20.0f); }

// The band-limited step correction that keeps square waves from aliasing.
float PolyBlep(float t, float dt) {
    // t is the square wave's phase in 0..1 and dt its step per sample. Only the sample on each
    // side of the jump at phase 0 is changed: just after it, the result runs from -1 at t = 0 up
    // to 0 at t = dt; just before it, from 0 up to +1 at t = 1. This spreads the jump of 2 over
    // two samples.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// One voice's running state. It lives across ticks and across both render passes, so a note
// sounding at the end of the first pass is still sounding when the second pass begins.
struct Playing {
    const NoteEvent* note = nullptr;
    int tickInNote = 0;
    float level = 0;        // current envelope level 0..15
    float phase = 0;
    float pitch = 0;        // with slide applied
    float frequency = 0;
    float noiseValue = 0, noisePhase = 0;
    uint32_t lfsr = 1;
    bool released = false;
};

}  // namespace

// Precondition: echoSamples must be at least 1, because the echo position wraps with %
// echoSamples. Each voice's notes must also have strictly rising ticks. A note whose tick has
// already passed is never started, and the voice then starts no later note.
std::vector<float> RenderLoop(const std::vector<Instrument>& instruments, const std::vector<Voice>& voices, long ticks,
                              int sampleRate, int samplesPerTick, int echoSamples) {
    const long loopSamples = ticks * samplesPerTick;
    std::vector<float> out(size_t(loopSamples) * 2, 0.0f);
    std::vector<float> echoLeft(echoSamples, 0.0f), echoRight(echoSamples, 0.0f);
    size_t echoPos = 0;

    std::vector<Playing> playing(voices.size());
    std::vector<size_t> next(voices.size(), 0);

    // Only next is reset between the passes. The voice state, the echo buffers and echoPos carry
    // over, so the second pass opens with the first pass's tails.
    for (int pass = 0; pass < 2; ++pass) {
        std::fill(next.begin(), next.end(), 0);
        for (long tick = 0; tick < ticks; ++tick) {
            // Per-tick control: note starts, envelopes, arpeggios, slides and vibrato.
            for (size_t v = 0; v < voices.size(); ++v) {
                Playing& p = playing[v];
                const std::vector<NoteEvent>& notes = voices[v].notes;
                if (next[v] < notes.size() && notes[next[v]].tick == tick) {
                    p.note = &notes[next[v]++];
                    p.tickInNote = 0;
                    p.phase = 0;  // every note starts its wave afresh, so a repeat sounds the same
                    p.pitch = p.note->pitch;
                    p.released = false;
                } else if (p.note) {
                    ++p.tickInNote;
                }
                if (!p.note) continue;
                const Instrument& ins = instruments[p.note->instrument];
                // A note holds its envelope for its length in ticks. With length 4, ticks 0 to 3
                // follow the volume table and release starts at tick 4.
                if (p.tickInNote >= p.note->length) p.released = true;
                if (!p.released) {
                    // The volume table is indexed by the tick in the note, and the last entry
                    // holds. With {15, 12, 10}, tick 5 reads 10. The table must not be empty.
                    p.level = float(ins.volume[std::min<size_t>(p.tickInNote, ins.volume.size() - 1)]);
                } else {
                    // Release fades from whatever level was reached. From 10 at 3 per tick it runs
                    // 7, 4, 1, 0.
                    p.level = std::max(0.0f, p.level - ins.releasePerTick);
                }
                // The slide builds up in p.pitch from the second tick on. Arpeggio and vibrato go
                // onto a copy below, so they never build up.
                if (p.tickInNote > 0) p.pitch += ins.slidePerTick;
                float pitch = p.pitch;
                if (!p.note->arpeggio.empty()) pitch += p.note->arpeggio[p.tickInNote % p.note->arpeggio.size()];
                // This is a 5.5 Hz sine at 50 ticks a second. It starts at zero once the delay has
                // passed.
                if (ins.vibratoDepth > 0 && p.tickInNote > ins.vibratoDelay)
                    pitch += ins.vibratoDepth * std::sin((p.tickInNote - ins.vibratoDelay) * 2 * 3.14159265f * 5.5f / 50);
                // MIDI note to Hz: note 69 gives 440, note 81 gives 880.
                p.frequency = 440.0f * std::pow(2.0f, (pitch - 69) / 12.0f);
            }
            // The samples of this tick.
            for (int s = 0; s < samplesPerTick; ++s) {
                float left = 0, right = 0, echoIn = 0;
                for (size_t v = 0; v < voices.size(); ++v) {
                    Playing& p = playing[v];
                    if (!p.note || p.level <= 0) continue;
                    const Instrument& ins = instruments[p.note->instrument];
                    float sample = 0;
                    if (ins.tone) {
                        // dt is the phase advance per sample. At 440 Hz and 44100 Hz it is about
                        // 0.00998.
                        float dt = p.frequency / sampleRate;
                        float square = p.phase < ins.duty ? 1.0f : -1.0f;
                        square += PolyBlep(p.phase, dt);
                        // The phase measured from the falling edge at duty, wrapped into 0..1.
                        // With duty 0.5, phase 0.2 gives 0.7.
                        float fallPhase = p.phase - ins.duty + (p.phase < ins.duty ? 1.0f : 0.0f);
                        square -= PolyBlep(fallPhase, dt);
                        sample += square;
                        p.phase += dt;
                        if (p.phase >= 1) p.phase -= 1;
                    }
                    // Only the first entry of noiseTicks is read.
                    bool noiseOn = ins.noiseRate > 0 && (ins.noiseTicks.empty() || p.tickInNote < ins.noiseTicks[0]);
                    if (noiseOn) {
                        // noisePhase counts register steps. A rate above the sample rate steps the
                        // register several times in one sample.
                        p.noisePhase += ins.noiseRate / sampleRate;
                        while (p.noisePhase >= 1) {
                            p.noisePhase -= 1;
                            // The 17-bit shift register of the chips' noise generators.
                            uint32_t bit = (p.lfsr ^ (p.lfsr >> 3)) & 1;
                            p.lfsr = (p.lfsr >> 1) | (bit << 16);
                            p.noiseValue = (p.lfsr & 1) ? 1.0f : -1.0f;
                        }
                        sample = ins.tone ? sample * 0.6f + p.noiseValue * 0.6f : p.noiseValue;
                    }
                    // The level rounds to the nearest step: 7.5 gives step 8. Step 15 has a gain
                    // of 1 and step 5 a gain of 0.1.
                    sample *= LevelGain(int(p.level + 0.5f)) * ins.gain;
                    left += sample * voices[v].left;
                    right += sample * voices[v].right;
                    echoIn += sample * voices[v].echoMix;
                }
                // Ping-pong echo: what went in on the left comes back on the right and so on.
                float echoedLeft = echoLeft[echoPos], echoedRight = echoRight[echoPos];
                echoLeft[echoPos] = echoIn * 0.5f + echoedRight * 0.45f;
                echoRight[echoPos] = echoIn * 0.5f + echoedLeft * 0.45f;
                echoPos = (echoPos + 1) % echoSamples;
                left += echoedLeft * 0.8f;
                right += echoedRight * 0.8f;
                // The first pass only warms up the state, so only the second pass writes to out.
                if (pass == 1) {
                    size_t i = (size_t(tick) * samplesPerTick + s) * 2;
                    out[i] = left;
                    out[i + 1] = right;
                }
            }
        }
    }
    return out;
}
