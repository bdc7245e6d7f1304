// LiveEvents — SDL's events as the forms' events: keys as virtual-key codes with their shift
// state, mouse buttons, window events, the desktop's quit. Internal to live/: the backend that
// owns the windows answers which form an event is for and does the window work; the form's
// native window is shared with it.
#pragma once

#include <SDL.h>

#include "Forms.h"

namespace platform {

// The form's window: the backend's, read by the dispatch.
struct NativeWindow {
    SDL_Window* window = nullptr;
    bool gl = false;       // the surface belongs to OpenGL; otherwise the form's picture is shown
    bool hitTest = false;  // left presses reach the form through the hit test
    // Where the video system has no plain framebuffer (Wayland) the picture goes through a
    // renderer of its own.
    SDL_Renderer* renderer = nullptr;
    // How the form's transparent colour is kept from sight: cut away by the window's shape, made
    // see-through in a window with an alpha channel, or else painted in the form's colour.
    bool shaped = false;
    bool seeThrough = false;
    bool paintFailed = false;  // said once
    // The desktop's full screen asked for since the last turn of the message loop, and, where no
    // window manager would take the request up, the window made to cover the display by hand
    // (with the place it had before).
    bool fullScreenDue = false;
    bool coveredByHand = false;
    SDL_Rect windowedPlace{};
};

// What the dispatch asks of the backend that owns the windows.
class LiveWindows {
public:
    // The form of an SDL window that the application still has, or null.
    virtual TForm* FormOf(TApplication& app, Uint32 windowId) = 0;
    // The window shown last, which takes the keyboard (0 for none).
    virtual Uint32 FocusWanted() const = 0;
    virtual void PaintWindow(TForm& form) = 0;
    // The form told its client size, that of its GL drawable or of its window.
    virtual void DispatchResize(TForm& form) = 0;
    virtual void SetCursorOver(TForm& form, int x, int y) = 0;

protected:
    ~LiveWindows() = default;
};

// SDL's key as the virtual-key code the forms know; 0 for a key they do not.
uint16_t VirtualKey(SDL_Keycode key);
// SDL's modifier keys as the forms' shift state.
TShiftState ShiftFrom(uint16_t mod);
// One event of SDL's to the form it is for.
void DispatchEvent(TApplication& app, const SDL_Event& e, LiveWindows& windows);

}  // namespace platform
