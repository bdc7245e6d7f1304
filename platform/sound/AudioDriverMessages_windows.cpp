// AudioDriverMessages on Windows: SDL's drivers there are quiet.
#include "AudioDriverMessages.h"

namespace soundlibrary {

void SilenceAudioDriverMessages() {}

}  // namespace soundlibrary
