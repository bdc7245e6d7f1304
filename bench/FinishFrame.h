// FinishFrame — waits until the frame drawn so far is on the surface, for show_pace's timing.
#pragma once

void FinishFrame();
