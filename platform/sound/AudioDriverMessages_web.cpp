// AudioDriverMessages in a browser: Web Audio writes nothing of its own, and the SDL device that
// asks for quiet is not built here.
#include "AudioDriverMessages.h"

namespace soundlibrary {

void SilenceAudioDriverMessages() {}

}  // namespace soundlibrary
