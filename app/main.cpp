// main — the player's entry point: chooses the live backend, finds the data folder, creates the
// demo window (whose creation shows the launcher) and runs the message loop, in which the
// window's first activation plays the whole show.
// Depends on platform/ and the two windows.
#include "Backend.h"
#include "System.h"
#include "Unit2.h"

int main(int argc, char** argv)
{
    EnterDataFolder();
    SetBackend(CreateLiveBackend());

    return RunApplication();
}
