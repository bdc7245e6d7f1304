// BoxCloser — closes the message boxes that came up since it was made, from another thread
// than the one the box holds: what shows a box is the system's (a process of SDL's on POSIX
// systems, a dialog of the main thread's on Windows). Calls nothing of SDL's video, which is for
// the main thread alone.
#pragma once

#include <vector>

namespace platform {

class BoxCloser {
public:
    // Notes what was there before the box (the children a link's opener left, say).
    BoxCloser();
    // Closes each box that came up since; its wait on the main thread returns.
    void CloseBoxes() const;

private:
    std::vector<long> before;  // the children before the box; on Windows the main thread
};

}  // namespace platform
