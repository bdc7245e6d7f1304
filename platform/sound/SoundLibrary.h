// SoundLibrary — our small music library, offering the calls the demo was written against:
// version, init, sample load, play on a channel, channel volume, an FFT unit and its spectrum,
// sample release and close. Decodes MP3 with libmpg123, plays through SDL2 audio (live) or
// renders at a virtual clock (headless), and analyses with kissfft.
// Nothing above platform/ sees those libraries.
#pragma once

#include <cstddef>

struct FSOUND_SAMPLE;   // a decoded piece of music
struct FSOUND_DSPUNIT;  // a unit of the processing chain (only the FFT unit exists)

constexpr int FSOUND_FREE = -1;       // sample index: any free one
constexpr unsigned FSOUND_LOOP_NORMAL = 2;  // sample mode: seamless loop
constexpr int FSOUND_SPECTRUM_BANDS = 512;

float FSOUND_GetVersion();
bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags);
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* fileName, unsigned mode, int offset, int length);
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
bool FSOUND_SetVolume(int channel, int volume);
FSOUND_DSPUNIT* FSOUND_DSP_GetFFTUnit();
bool FSOUND_DSP_SetActive(FSOUND_DSPUNIT* unit, bool active);
float* FSOUND_DSP_GetSpectrum();
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// Pauses or resumes a channel: paused, it is silent and its music stands still.
bool FSOUND_SetPaused(int channel, bool paused);
void FSOUND_Close();

// What the last FSOUND_Sample_Load found wrong with its file, in a few words: why it loaded
// nothing, or, when it did load, that the file holds less than it claims (the sample then
// plays what is there). Empty when all was well.
const char* SoundLibraryLoadProblem();

// Headless operation: no device; the music's clock is the given virtual clock (seconds since
// an arbitrary origin, read at each call that needs the time). Set before FSOUND_Init.
void SoundLibraryUseVirtualClock(double (*nowSeconds)());
// The mixed output of every channel (music, loop, volume changes) for frameCount frames from
// startSeconds on the virtual clock, interleaved stereo at the mix rate: sample-exact, the
// same on every run. Works during a virtual-clock run and after its FSOUND_Close (until the
// next FSOUND_Init). False, with silence written, when the library is not on a virtual clock.
bool SoundLibraryRenderMix(double startSeconds, size_t frameCount, float* stereoOut);

// Moves a channel's music by the given time (negative: back), from now on, within its loop;
// its volume changes keep their times. For jumps in the show.
bool SoundLibraryMoveChannel(int channel, double seconds);
// From now on the channel plays where its clock says, as if it had never been paused or moved
// (for a virtual clock put at the time a plain run was at).
bool SoundLibraryFollowClock(int channel);
// The listener's volume, 0 to 1, on what reaches the sound device; the spectrum and the
// offline mix are taken before it.
void SoundLibrarySetOutputGain(float gain);
// Where a channel's music stands as it is heard now: seconds from the music's start (within
// its loop), moves and pauses included; negative when the channel plays nothing.
double SoundLibraryChannelSeconds(int channel);
