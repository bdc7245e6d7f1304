// SoundAnalysis — the magnitude spectrum of the last stretch of sound: 1024 mono samples under a
// Hann window, 512 bands spread linearly from 0 Hz to half the mix rate, scaled so that a
// full-scale sine centred on a band reads 1.0 in that band, clamped to 0..1.
// Depends on kissfft (in the .cpp only). One analyser per thread that uses it.
#pragma once

constexpr int spectrumWindowSize = 1024;
constexpr int spectrumBandCount = spectrumWindowSize / 2;

class SpectrumAnalyser {
public:
    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // False when the transform could not be set up.
    bool Ready() const;
    // mono: spectrumWindowSize samples, oldest first; bands: spectrumBandCount values.
    void Analyse(const float* mono, float* bands);

private:
    struct Work;
    Work* work;
};
