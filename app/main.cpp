// main — the player's entry point: reads the command line (help, version and the start
// options: the card's choice, a scene to start at, loop, volume), chooses the live backend, finds the data folder, creates the demo
// window (whose creation shows the launcher) and runs the message loop, in which the window's
// first activation plays the whole show.
// Depends on platform/ and the two windows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Backend.h"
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
    "Exit codes: 0 after the show or Escape; 1 when no display can be opened or the sound\n"
    "library cannot start; 2 for a usage error.\n"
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
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(playerUsage, stdout);
        std::fputs(playerHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tarnis %s\n", TARNIS_VERSION);
        return 0;
    }
    bool chose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h" || arg == "--version") return Usage("give " + arg + " on its own");
        if (arg == "--fullscreen" || arg == "--window") {
            if (chose) return Usage("give --fullscreen or --window, not both");
            chose = true;
            playerStart.skipCard = true;
            playerStart.fullScreen = arg == "--fullscreen";
        } else if (arg == "--loop") {
            playerStart.loop = true;
        } else if (arg == "--mute") {
            playerStart.mute = true;
        } else if (arg == "--scene") {
            const int step = hasValue ? FindStep(argv[i + 1]) : 0;
            if (!step)
                return Usage(hasValue ? std::string("no scene '") + argv[i + 1] + "': give 1 to 15 or a step's name"
                                      : "--scene needs a scene number or a step's name");
            playerStart.step = step;
            ++i;
        } else if (arg == "--volume") {
            char* end = nullptr;
            const long volume = hasValue ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (!hasValue || *argv[i + 1] == '\0' || *end != '\0' || volume < 0 || volume > 100)
                return Usage(hasValue ? std::string("bad --volume '") + argv[i + 1] + "': give 0 to 100"
                                      : "--volume needs 0 to 100");
            playerStart.volume = int(volume);
            ++i;
        } else {
            return Usage("unknown option '" + arg + "'");
        }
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

    EnterDataFolder();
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

    return RunApplication();
}
