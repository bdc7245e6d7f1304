// AudioDriverMessages — keeps the system's audio driver from writing its own lines to standard
// error when it finds no device: the sound library says it in one line of its own instead.
#pragma once

namespace soundlibrary {

// Before SDL opens its audio; once is enough, later calls do nothing.
void SilenceAudioDriverMessages();

}  // namespace soundlibrary
