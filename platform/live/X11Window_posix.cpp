// X11Window — on X11: the window manager's presence, the X11 error handler and destroy notices.
#include "X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

struct Watched {
    Window id;
    bool gone;
};

// Every X window of ours ever registered: an error about one may arrive long after the request
// that caused it, also after SDL destroyed it, so none is ever forgotten (a handful per run).
std::vector<Watched> watched;
XErrorHandler previousHandler = nullptr;
bool watching = false;
bool glxAsked = false;
int glxFirstError = -1;  // GLX's error codes start here on this display (-1: no GLX)

Watched* Find(Window id)
{
    auto it = std::find_if(watched.begin(), watched.end(), [id](const Watched& w) { return w.id == id; });
    return it == watched.end() ? nullptr : &*it;
}

Window X11Id(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    if (!glxAsked) {
        glxAsked = true;
        int opcode = 0, firstEvent = 0, firstError = 0;
        if (XQueryExtension(info.info.x11.display, "GLX", &opcode, &firstEvent, &firstError)) glxFirstError = firstError;
    }
    return info.info.x11.window;
}

// Runs inside Xlib, on the thread that made the failed request's connection read: it must not
// talk to the server.
int OnXError(Display* display, XErrorEvent* error)
{
    if (Watched* w = Find(error->resourceid)) {
        w->gone = true;
        return 0;
    }
    // SDL goes on handling the events of a window that has just gone, and its requests about it
    // fail with ids read from replies that never came: a vanished window or drawable is not a
    // reason to end. Its DestroyNotify tells which window it was.
    const int glx = glxFirstError >= 0 ? error->error_code - glxFirstError : -1;
    constexpr int glxBadDrawable = 2, glxBadCurrentDrawable = 11, glxBadWindow = 12;
    if (error->error_code == BadWindow || error->error_code == BadDrawable || glx == glxBadDrawable ||
        glx == glxBadCurrentDrawable || glx == glxBadWindow)
        return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void WatchForGoneWindows()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (watching || !driver || std::strcmp(driver, "x11") != 0) return;
    watching = true;
    previousHandler = XSetErrorHandler(OnXError);
    // The destroy notice comes as SDL's copy of the X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void RegisterWindow(SDL_Window* window)
{
    if (!watching) return;
    const Window id = X11Id(window);
    if (id && !Find(id)) watched.push_back({id, false});
}

void NoteWindowSystemEvent(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return;
    if (Watched* w = Find(x.xdestroywindow.window)) w->gone = true;
}

bool WindowIsGone(SDL_Window* window)
{
    if (!watching) return false;
    const Watched* w = Find(X11Id(window));
    return w && w->gone;
}

bool NoWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // A window manager compliant with the desktop's conventions names its check window here.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &left, &value) == Success &&
                       type == XA_WINDOW && count == 1;
    if (value) XFree(value);
    return !found;
}

}  // namespace platform
