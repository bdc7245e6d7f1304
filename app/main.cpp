// main — the player's entry point: reads the command line (help, version and the start
// options: the card's choice, a scene to start at, loop, volume), chooses the live backend, finds the data folder, creates the demo
// window (whose creation shows the launcher) and runs the message loop, in which the window's
// first activation plays the whole show.
// Depends on platform/ and the two windows.
#include <cstdio>
#include <string>
#include <vector>

#include "Backend.h"
#include "CommandLine.h"
#include "PictureFrame.h"
#include "Console.h"
#include "DataFolder.h"
#include "WindowSystem.h"
#include "Unit2.h"

using namespace platform;

namespace {

constexpr int exitUsage = 2;

const char* const playerUsage =
    "usage: tarnis [--fullscreen | --window] [--scene N] [--loop] [--volume 0..100] [--mute]\n"
    "       tarnis --help | --version\n";

const char* const playerHelp =
    "Plays TARNIS, an old-school 3D demo: a launcher card, then fifteen timed OpenGL scenes\n"
    "to one chiptune. Started without options it shows the launcher card.\n"
    "\n"
    "Options:\n"
    "  --fullscreen    start at once, full screen (no launcher card)\n"
    "  --window        start at once, in a window (no launcher card)\n"
    "  --scene N       start at scene N (1 to 15) or at a step by its name (see below)\n"
    "  --loop          play the show again from the start after its end, until Escape\n"
    "  --volume V      the music's volume, 0 to 100 (default 100)\n"
    "  --mute          start with the music muted\n"
    "  --help          this text\n"
    "  --version       the program's version\n"
    "\n"
    "Keys:\n"
    "  launcher card   tick 'fullscreen' (click, or Space on the box) for full screen;\n"
    "                  GO!, Enter or keypad Enter starts the show; Escape on the box leaves\n"
    "  demo window     Escape ends the show; F11 toggles desktop full screen;\n"
    "                  Space pauses and resumes; Right or Page Down: the next scene;\n"
    "                  Left or Page Up: back to the scene's start (in its first second: the\n"
    "                  scene before); Home: the show's start; M mutes; + and - change the\n"
    "                  volume in steps of 10 (shown on standard error)\n"
    "\n"
    "Steps by name: rings disc tunnel balls cubes zoom boxes torus pulse lattice spheres\n"
    "heart rosette closing (tarnis-capture --list-scenes shows where each lies).\n"
    "\n"
    "Data: the show reads data/ (27 pictures and the music) from the current folder; when it\n"
    "has none, from beside the executable, then ../share/tarnis beside the executable's\n"
    "folder, then the repository's data/ for a program in its build tree, then the install\n"
    "prefix's share/tarnis. When none has it, the folders tried are named on standard error.\n"
    "\n"
    "Environment:\n"
    "  SDL_VIDEODRIVER=x11|wayland     the display system SDL uses\n"
    "  SDL_AUDIODRIVER=pulseaudio|alsa|pipewire|disk|dummy   the sound output\n"
    "  LIBGL_ALWAYS_SOFTWARE=1         Mesa's software renderer instead of the GPU\n"
    "  TARNIS_DOTS                     the dot scenes' drawing path (for comparisons; the\n"
    "                                  picture is the same)\n"
    "  DISPLAY, WAYLAND_DISPLAY        where the windows open\n"
    "\n"
    "Wayland: with WAYLAND_DISPLAY alone the windows open there (with DISPLAY as well, on\n"
    "X11 unless SDL_VIDEODRIVER=wayland). Wayland has no shaped windows: the card's corners\n"
    "are see-through instead, and the compositor places the card. It has no display modes:\n"
    "the fullscreen box always gives the desktop's own full screen, after the mode's message\n"
    "(a message box where zenity is installed, else on standard error). HiDPI follows the\n"
    "output's scale, not GDK_SCALE. A compositor with no keyboard or pointer is not used:\n"
    "X11 is, when DISPLAY is set; otherwise the player says why and exits with 1.\n"
    "\n"
    "Exit codes: 0 when the show ended (Escape, its end, a close, a signal), also after a\n"
    "failure it named and played on past (a picture, the music); 1 when it could not play\n"
    "(no display, no OpenGL, no data folder, no sound device, an unexpected fault), after\n"
    "saying why; 2 for a usage error.\n"
    "\n"
    "Without a display use tarnis-capture, which renders the show to pictures or a video.\n";

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "tarnis: %s\n", problem.c_str());
    std::fputs(playerUsage, stderr);
    return exitUsage;
}

// Answers --help and --version, and reads the start options into playerStart. Returns the exit
// code, or -1 when the show should start.
int ReadCommandLine(int argc, char** argv)
{
    PlayerRequest request = PlayerRequest::Play;
    std::string problem;
    if (!ParsePlayerOptions(argc, argv, playerStart, request, problem)) return Usage(problem);
    if (request == PlayerRequest::Help) {
        std::fputs(playerUsage, stdout);
        std::fputs(playerHelp, stdout);
        return 0;
    }
    if (request == PlayerRequest::Version) {
        std::printf("tarnis %s\n", TARNIS_VERSION);
        return 0;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    WriteToStartingConsole();
    // Read before anything opens a window or starts SDL, so --help works without a display.
    const int answered = ReadCommandLine(argc, argv);
    if (answered >= 0) return answered;

    // Without the pictures and the music there is no show to play: said once, before any card.
    std::vector<std::string> lookedIn;
    std::string noData;
    if (!EnterDataFolder(&lookedIn)) {
        std::string places;
        for (const std::string& dir : lookedIn) places += (places.empty() ? "" : ", ") + dir;
        std::fprintf(stderr, "tarnis: no data/ folder with the show's pictures and music; looked in %s\n",
                     places.c_str());
        noData = "No data/ folder with the show's pictures and music was found.\nLooked in: " + places;
    }
    SetBackend(CreateLiveBackend());
    // The window may take any shape; the picture keeps its 4:3 between black bars (at 800 by
    // 600 that is the whole window, as it always was).
    pictureAspect = PictureAspect::Keep;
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
    if (!noData.empty()) {
        // Also where nobody reads standard error (started from the desktop's menu).
        Application->MessageBoxA(noData.c_str(), "Error", MB_OK | MB_ICONERROR);
        return 1;
    }

    return RunApplication();
}
