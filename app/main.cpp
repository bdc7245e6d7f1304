// main — the player's entry point: chooses the live backend, finds the data folder, creates the
// demo window (whose creation shows the launcher) and runs the message loop, in which the
// window's first activation plays the whole show.
// Depends on platform/ and the two windows.
#include "Backend.h"
#include "Forms.h"
#include "System.h"
#include "Unit2.h"
#include "Unit3.h"

int main(int argc, char** argv)
{
    EnterDataFolder();
    SetBackend(CreateLiveBackend());

    Application->Initialize();
    Application->Title = applicationTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form3);
    Application->Run();

    // Every way out leaves the desktop as it was found: a window that never got to close (the
    // display-mode quit, for one) is torn down here.
    if (Form1 && !Form1->Closed()) {
        Form1->Tag = 0;
        Form1->Close();
    }
    Application->DestroyForms();
    return 0;
}
