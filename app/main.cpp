// main — the player's entry point: chooses the live backend, finds the data folder, creates the
// demo window (whose creation shows the launcher) and runs the message loop, in which the
// window's first activation plays the whole show.
// Depends on platform/ and the two windows.
#include "Backend.h"
#include "PictureFrame.h"
#include "System.h"
#include "Unit2.h"

int main(int argc, char** argv)
{
    EnterDataFolder();
    SetBackend(CreateLiveBackend());
    // The window may take any shape; the picture keeps its 4:3 between black bars (at 800 by
    // 600 that is the whole window, as it always was).
    pictureAspect = PictureAspect::Keep;

    return RunApplication();
}
