// SoundDevice on the desktop systems: SDL2 audio, whose callback mixes the channels
// (SoundDevice.cpp). See SoundLibrary.cpp.
#include <SDL.h>

#include "SoundLibraryState.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

#include <cmath>

namespace soundlibrary {

namespace {

void MixDevice(void*, Uint8* stream, int length)
{
    MixDeviceBuffer(State(), reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

#ifdef __linux__
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA writes its own lines to standard error when it finds no device, eight of them on a
// machine without a sound card, before SDL goes on without it. Our one line says it instead.
// The library is the one SDL loads; it stays loaded so the handler stays in place.
// Elsewhere SDL's drivers are quiet.
void SilenceAlsa()
{
#ifdef __linux__
    static bool silenced = false;
    if (silenced) return;
    silenced = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
#endif
}

}  // namespace

bool OpenDevice(SoundState& s)
{
    SilenceAlsa();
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

}  // namespace soundlibrary
