// Sound — how the demo starts, uses and stops the sound library: the version and init checks
// with their messages and exit codes, the looping music on channel 0, the spectrum switch and
// the shutdown. Depends on platform/SoundLibrary, the application's message box and the
// process exit.
#include "ShowSound.h"

#include <string>

#include "Forms.h"
#include "Report.h"
#include "SoundLibrary.h"
#include "WindowSystem.h"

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
    if (!FSOUND_Init(soundMixRate, 32, 0)) FailSound("FMOD init error.");
    return true;
}

void StartMusic()
{
    // A missing or broken file gives no sample, and playing no sample does nothing: the show
    // then runs silent with a flat spectrum. Standard error says which file and why (the show
    // never had a box for this).
    musicSample = FSOUND_Sample_Load(FSOUND_FREE, musicFile, FSOUND_LOOP_NORMAL, 0, 0);
    const std::string problem = SoundLibraryLoadProblem();
    if (!problem.empty()) {
        char folder[4096];
        const size_t length = GetCurrentDirectoryA(folder, sizeof folder);
        const std::string path = length > 0 ? std::string(folder, length) + "/" + (musicFile + 2) : musicFile;
        if (musicSample) Report("the music %s is %s: it plays what is there", path.c_str(), problem.c_str());
        else Report("cannot play the music %s: %s; the show plays silently", path.c_str(), problem.c_str());
    }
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
