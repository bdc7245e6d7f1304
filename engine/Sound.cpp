// Sound — how the demo starts, uses and stops the sound library: the version and init checks
// with their messages and exit codes, the looping music on channel 0, the spectrum switch and
// the shutdown. Depends on platform/SoundLibrary, the application's message box and the
// process exit.
#include "Sound.h"

#include "Forms.h"
#include "SoundLibrary.h"
#include "System.h"

using namespace platform;

// The library's oldest version that offers every call the demo makes.
static constexpr float requiredVersion = 3.73f;
static const char* const musicFile = "./data/zxtune.mp3";

// The loaded music, from StartMusic to the shutdown.
static FSOUND_SAMPLE* musicSample = nullptr;

static void FailSound(const char* text)
{
    Application->MessageBoxA(text, "Error", MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

bool soundSuppressed = false;

bool StartSound()
{
    if (soundSuppressed) return false;
    if (FSOUND_GetVersion() < requiredVersion) FailSound("FMOD version error.");
    if (!FSOUND_Init(44100, 32, 0)) FailSound("FMOD init error.");
    return true;
}

void StartMusic()
{
    // A missing or broken file gives no sample, and playing no sample does nothing: the show
    // then runs silent with a flat spectrum.
    musicSample = FSOUND_Sample_Load(FSOUND_FREE, musicFile, FSOUND_LOOP_NORMAL, 0, 0);
    FSOUND_PlaySound(0, musicSample);
}

void SetSpectrumActive(bool active)
{
    FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), active);
}

void StopSound()
{
    SetSpectrumActive(false);
    FSOUND_Sample_Free(musicSample);
    musicSample = nullptr;
    FSOUND_Close();
}
