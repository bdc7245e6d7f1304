// SoundAnalysis — Hann window, a real FFT by kissfft, magnitudes scaled and clamped.
// See SoundAnalysis.h. Depends on kissfft.
#include "SoundAnalysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

struct SpectrumAnalyser::Work {
    kiss_fftr_cfg plan = nullptr;
    float window[spectrumWindowSize];
    float windowed[spectrumWindowSize];
    kiss_fft_cpx bins[spectrumWindowSize / 2 + 1];
};

// A sine of amplitude A centred on bin k gives |X[k]| = A * sum(window) / 2, and the periodic
// Hann window sums to N / 2: so 4 / N brings a full-scale sine to 1.0.
static constexpr float magnitudeScale = 4.0f / spectrumWindowSize;

SpectrumAnalyser::SpectrumAnalyser() : work(new Work())
{
    work->plan = kiss_fftr_alloc(spectrumWindowSize, 0, nullptr, nullptr);
    // Periodic Hann: the window repeats with the transform's period, so a band-centred sine
    // leaks into its two neighbours only.
    const double pi = std::acos(-1.0);
    for (int n = 0; n < spectrumWindowSize; ++n)
        work->window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * n / spectrumWindowSize));
}

SpectrumAnalyser::~SpectrumAnalyser()
{
    if (work->plan) kiss_fftr_free(work->plan);
    delete work;
}

bool SpectrumAnalyser::Ready() const
{
    return work->plan != nullptr;
}

void SpectrumAnalyser::Analyse(const float* mono, float* bands)
{
    if (!work->plan) {
        std::fill(bands, bands + spectrumBandCount, 0.0f);
        return;
    }
    for (int n = 0; n < spectrumWindowSize; ++n) work->windowed[n] = mono[n] * work->window[n];
    kiss_fftr(work->plan, work->windowed, work->bins);
    for (int k = 0; k < spectrumBandCount; ++k) {
        float re = work->bins[k].r;
        float im = work->bins[k].i;
        float magnitude = std::sqrt(re * re + im * im) * magnitudeScale;
        bands[k] = std::min(magnitude, 1.0f);
    }
}
