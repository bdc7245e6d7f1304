// SoundDevice on the desktop systems: SDL2 audio, whose callback mixes the channels
// (SoundDevice.cpp). See SoundLibrary.cpp.
#include <SDL.h>

#include "AudioDriverMessages.h"
#include "SoundLibraryState.h"

#include <cmath>

namespace soundlibrary {

namespace {

void MixDevice(void*, Uint8* stream, int length)
{
    MixDeviceBuffer(State(), reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

bool OpenDevice(SoundState& s)
{
    SilenceAudioDriverMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = s.mixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = deviceBufferFrames;
    want.callback = MixDevice;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
    // mixes float stereo at the mix rate.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void CloseDevice(SoundState& s)
{
    SDL_CloseAudioDevice(s.device);  // waits for a running callback
    s.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void LockDevice(SoundState& s)
{
    SDL_LockAudioDevice(s.device);
}

void UnlockDevice(SoundState& s)
{
    SDL_UnlockAudioDevice(s.device);
}

// The hardware plays in real time.
int64_t DeviceNanoseconds()
{
    return SteadyNanoseconds();
}

}  // namespace soundlibrary
