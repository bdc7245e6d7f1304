// main — the player's entry point: chooses the live backend, finds the data folder, creates the
// demo window (whose creation shows the launcher) and runs the message loop, in which the
// window's first activation plays the whole show.
// Depends on platform/ and the two windows.
#include <cstdio>
#include <string>

#include "Backend.h"
#include "System.h"
#include "Unit2.h"

int main(int argc, char** argv)
{
    EnterDataFolder();
    SetBackend(CreateLiveBackend());
    // Without a display nothing could ever be seen or answered: say so before any window,
    // sound or texture is made. The desktop knows the program's windows by the application's
    // title from the moment the display is opened.
    Application->Title = applicationTitle;
    std::string reason;
    if (!OpenLiveDisplay(reason)) {
        std::fprintf(stderr,
                     "tarnis: cannot open a display: %s; set DISPLAY, or use tarnis-capture for headless rendering\n",
                     reason.c_str());
        return 1;
    }

    return RunApplication();
}
