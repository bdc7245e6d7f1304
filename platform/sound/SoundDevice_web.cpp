// SoundDevice in a browser: Web Audio. The page made its AudioContext at the click that started
// the show (browsers start sound only after a gesture); its script processor asks for each
// buffer on the page's main thread, between the program's own turns, so the callback never runs
// beside the program and the lock has nothing to keep out.
// Depends on the page's tarnisPage object (tools/web/page.js). See SoundLibrary.cpp.
#include <emscripten.h>

#include <vector>

#include "SoundLibraryState.h"

EM_JS(int, PageOpenSound, (int rate, int frames), { return tarnisPage.openSound(rate, frames) ? 1 : 0; });
EM_JS(void, PageCloseSound, (), { tarnisPage.closeSound(); });
EM_JS(double, PageSoundSeconds, (), { return tarnisPage.soundSeconds(); });

namespace soundlibrary {

namespace {

bool deviceOpen = false;
std::vector<float> buffer;

}  // namespace

bool OpenDevice(SoundState& s)
{
    buffer.assign(size_t(deviceBufferFrames) * 2, 0.0f);
    deviceOpen = PageOpenSound(s.mixRate, deviceBufferFrames) != 0;
    return deviceOpen;
}

void CloseDevice(SoundState&)
{
    PageCloseSound();
    deviceOpen = false;
}

void LockDevice(SoundState&) {}
void UnlockDevice(SoundState&) {}

// The audio context's own clock, not the page's: when the page is too busy to answer its
// processor in time, the browser's rendering waits for it (or plays a gap), and the sound
// heard falls behind the wall clock while this one stands with it.
int64_t DeviceNanoseconds()
{
    return int64_t(PageSoundSeconds() * 1e9);
}

}  // namespace soundlibrary

// The page's processor asks for `frames` frames of interleaved stereo; returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE float* tarnis_mix_sound(int frames)
{
    using namespace soundlibrary;
    if (size_t(frames) * 2 > buffer.size()) buffer.assign(size_t(frames) * 2, 0.0f);
    if (deviceOpen) MixDeviceBuffer(State(), buffer.data(), frames);
    else std::fill(buffer.begin(), buffer.end(), 0.0f);
    return buffer.data();
}
