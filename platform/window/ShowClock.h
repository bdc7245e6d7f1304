// ShowClock — the clock that paces the show's timer: the real one in a window, a virtual one in
// a headless run (every turn of the message loop is one tick). Implemented by the active backend.
#pragma once

namespace platform {

// Seconds on the clock that paces the timer.
double NowSeconds();
// False in a headless run, whose virtual clock waits for every frame to be drawn.
bool ClockIsReal();

}  // namespace platform
