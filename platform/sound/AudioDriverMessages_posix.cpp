// AudioDriverMessages on POSIX: ALSA writes eight lines of its own on a machine without a sound
// card before SDL goes on without it. The library is the one SDL loads; it stays loaded so the
// handler stays in place. Where there is no ALSA there is nothing to quiet.
#include "AudioDriverMessages.h"

#include <dlfcn.h>

namespace soundlibrary {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAudioDriverMessages()
{
    static bool silenced = false;
    if (silenced) return;
    silenced = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
}

}  // namespace soundlibrary
