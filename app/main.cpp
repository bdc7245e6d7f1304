// main — the player's entry point: reads the command line (help and version only; the show
// itself takes no options), chooses the live backend, finds the data folder, creates the demo
// window (whose creation shows the launcher) and runs the message loop, in which the window's
// first activation plays the whole show.
// Depends on platform/ and the two windows.
#include <cstdio>
#include <cstring>
#include <string>

#include "Backend.h"
#include "PictureFrame.h"
#include "System.h"
#include "Unit2.h"

using namespace platform;

namespace {

constexpr int exitUsage = 2;

const char* const playerUsage =
    "usage: tarnis [--help | --version]\n";

const char* const playerHelp =
    "Plays TARNIS, an old-school 3D demo: a launcher card, then fifteen timed OpenGL scenes\n"
    "to one chiptune. Started without options it shows the launcher card.\n"
    "\n"
    "Options:\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Keys:\n"
    "  launcher card   tick 'fullscreen' (click, or Space on the box) for full screen;\n"
    "                  GO!, Enter or keypad Enter starts the show; Escape on the box leaves\n"
    "  demo window     Escape ends the show; F11 toggles desktop full screen\n"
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

// Answers --help and --version; anything else on the command line is a usage error. Returns
// the exit code, or -1 when the show should start.
int ReadCommandLine(int argc, char** argv)
{
    if (argc < 2) return -1;
    const char* arg = argv[1];
    if (argc == 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
        std::fputs(playerUsage, stdout);
        std::fputs(playerHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        std::printf("tarnis %s\n", TARNIS_VERSION);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") && std::strcmp(argv[i], "-h") && std::strcmp(argv[i], "--version")) {
            std::fprintf(stderr, "tarnis: unknown option '%s'\n", argv[i]);
            break;
        }
        if (i == argc - 1) std::fprintf(stderr, "tarnis: give one option at a time\n");
    }
    std::fputs(playerUsage, stderr);
    return exitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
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
