// LiveEvents — SDL's keys, mouse and window events as the forms' events. See LiveEvents.h.
#include "LiveEvents.h"

#include "X11Window.h"

namespace platform {

uint16_t VirtualKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;  // one key to the program, as on the desktop it comes from
    case SDLK_F4: return VK_F4;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_PLUS:
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_MINUS: return VK_OEM_MINUS;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) return uint16_t(112 + (key - SDLK_F1));
    if (key >= 'a' && key <= 'z') return uint16_t(key - 'a' + 'A');
    if (key >= '0' && key <= '9') return uint16_t(key);
    return 0;
}

TShiftState ShiftFrom(uint16_t mod)
{
    TShiftState s;
    s.alt = (mod & KMOD_ALT) != 0;
    s.ctrl = (mod & KMOD_CTRL) != 0;
    s.shift = (mod & KMOD_SHIFT) != 0;
    return s;
}

namespace {

// A key pressed the moment a window appears reaches SDL before the window's focus does, and
// names no window: it is meant for the window that has, or is about to get, the keyboard.
TForm* KeyFormOf(TApplication& app, Uint32 windowId, LiveWindows& windows)
{
    if (windowId != 0) return windows.FormOf(app, windowId);
    if (SDL_Window* focus = SDL_GetKeyboardFocus())
        if (TForm* form = windows.FormOf(app, SDL_GetWindowID(focus))) return form;
    return windows.FormOf(app, windows.FocusWanted());
}

}  // namespace

void DispatchEvent(TApplication& app, const SDL_Event& e, LiveWindows& windows)
{
    switch (e.type) {
    case SDL_KEYDOWN: {
        TForm* form = KeyFormOf(app, e.key.windowID, windows);
        if (!form) return;
        const Uint32 target = SDL_GetWindowID(form->Handle()->window);
        uint16_t key = VirtualKey(e.key.keysym.sym);
        if (key) form->DispatchKeyDown(key, ShiftFrom(e.key.keysym.mod));
        // Keys that make a character also raise the character event (the form may be gone).
        form = windows.FormOf(app, target);
        if (form && (key == VK_ESCAPE || key == VK_RETURN)) form->DispatchKeyPress(char(key));
        break;
    }
    case SDL_KEYUP: {
        TForm* form = KeyFormOf(app, e.key.windowID, windows);
        uint16_t key = VirtualKey(e.key.keysym.sym);
        if (form && key) form->DispatchKeyUp(key, ShiftFrom(e.key.keysym.mod));
        break;
    }
    case SDL_TEXTINPUT: {
        TForm* form = KeyFormOf(app, e.text.windowID, windows);
        if (form && e.text.text[0] && !(e.text.text[0] & 0x80)) form->DispatchKeyPress(e.text.text[0]);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        TForm* form = windows.FormOf(app, e.button.windowID);
        if (!form) return;
        TMouseButton b = e.button.button == SDL_BUTTON_LEFT    ? TMouseButton::mbLeft
                         : e.button.button == SDL_BUTTON_RIGHT ? TMouseButton::mbRight
                                                               : TMouseButton::mbMiddle;
        TShiftState shift = ShiftFrom(SDL_GetModState());
        if (e.type == SDL_MOUSEBUTTONUP) form->DispatchMouseUp(b, shift, e.button.x, e.button.y);
        // A left press on a window with a hit test reached the form there already.
        else if (!(b == TMouseButton::mbLeft && form->Handle()->hitTest))
            form->DispatchMouseDown(b, shift, e.button.x, e.button.y);
        break;
    }
    case SDL_MOUSEMOTION: {
        TForm* form = windows.FormOf(app, e.motion.windowID);
        if (form && !form->Controls().empty()) windows.SetCursorOver(*form, e.motion.x, e.motion.y);
        break;
    }
    case SDL_WINDOWEVENT: {
        TForm* form = windows.FormOf(app, e.window.windowID);
        if (!form) return;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) form->DispatchCloseRequest();
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            windows.PaintWindow(*form);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) form->DispatchActivate();
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            windows.DispatchResize(*form);
        break;
    }
    case SDL_SYSWMEVENT: NoteWindowSystemEvent(e); break;
    case SDL_QUIT:
        // The desktop asks the program to end: a close request to the main form.
        if (app.MainForm) app.MainForm->Close();
        break;
    default: break;
    }
}

}  // namespace platform
