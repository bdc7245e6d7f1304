// Forms — the small form library the demo's windows are written against: an application object
// with its message loop, forms with their events, a Tag and their controls (platform/Controls),
// and a window timer.
// The native side (SDL2 windows for the live player, an offscreen surface with a virtual clock
// for the capture tool) sits behind platform/Backend.h; nothing here names SDL or EGL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class TControl;
struct TCanvas;

class TObject {
public:
    virtual ~TObject() = default;
};

// bsSizeable: a frame the user can drag to any size, maximise and put in full screen.
enum class TBorderStyle { bsSingle, bsNone, bsSizeable };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

struct TShiftState {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool left = false;   // mouse buttons held
};

// Colours are 0xRRGGBB.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clBtnFace = 0xF0F0F0;

// Virtual-key codes the program uses, with the system's own values: where the system's header
// came first and defines them, its definitions stand (the same numbers).
#ifndef VK_ESCAPE
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_F4 = 115;
constexpr uint16_t VK_F11 = 122;
constexpr uint16_t VK_PRIOR = 33;   // Page Up
constexpr uint16_t VK_NEXT = 34;    // Page Down
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_ADD = 107;       // keypad +
constexpr uint16_t VK_SUBTRACT = 109;  // keypad -
constexpr uint16_t VK_OEM_PLUS = 187;  // the + / = key
constexpr uint16_t VK_OEM_MINUS = 189;
#endif

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

struct NativeWindow;  // the backend's window

// A window timer: ticks are messages, so at most one is handled per pass over the pending
// messages; a late tick is not repeated, and while ticks are on time the next one is due one
// interval after the previous due time, so the pace does not drift.
class TTimer : public TObject {
public:
    explicit TTimer(TObject* owner = nullptr);
    ~TTimer() override;
    unsigned Interval = 10;  // milliseconds
    TNotifyEvent OnTimer;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);

    // Called by the message loop: fires OnTimer once when due.
    void Poll(double nowSeconds);
    // When it fires next, on the backend's clock (for a jump in a headless show).
    double Due() const { return due; }
    void SetDue(double seconds) { due = seconds; }

private:
    bool enabled = false;
    double due = 0.0;
};

class TForm : public TObject {
public:
    TForm();
    ~TForm() override;

    std::string Caption;
    int ClientWidth = 800;
    int ClientHeight = 600;
    int Left = 0;
    int Top = 0;
    bool CenterOnDesktop = true;
    bool StayOnTop = false;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    // On: the window covers its whole display at the desktop's own resolution, above panels
    // and docks (the desktop's full screen: the display mode is not touched).
    bool DesktopFullScreen = false;
    std::string IconFile;  // a PNG, relative to the current folder
    int Tag = 0;
    TColor Color = clBtnFace;
    // On: every pixel of this colour is left out of the window, and clicks there go through to
    // what lies below.
    bool TransparentColor = false;
    TColor TransparentColorValue = clBlue;
    // Off: the window offers the desktop no close of its own, so a close request from the desktop
    // can only be Alt+F4 taken by the window manager, and is handled as that key.
    bool SystemMenu = true;
    // The control with the keyboard focus; null when the form itself has it.
    TControl* ActiveControl = nullptr;

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;

    void Show();
    // Shows the form and runs the message loop until it closes (or the application terminates).
    int ShowModal();
    // Asks the form to close: close query, then the close event, then the window goes.
    void Close();
    bool Visible() const { return visible; }
    bool Closed() const { return closed; }

    // Moves the window (outer top-left) after it exists.
    void SetBounds(int left, int top);
    // Enters or leaves the desktop's full screen, also after the window exists.
    void SetDesktopFullScreen(bool on);

    NativeWindow* Handle() const { return native; }
    void SetHandle(NativeWindow* w) { native = w; }

    // Controls, back to front.
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    const std::vector<TControl*>& Controls() const { return controls; }
    // The frontmost control at a client point, or null.
    TControl* ControlAt(int x, int y) const;
    // The form's picture: its colour under its controls.
    void Paint(TCanvas& canvas) const;
    // The picture changed: the window is painted again.
    void Invalidate();

    // From a mouse-down handler: the window follows the mouse until the left button is released,
    // moved by the desktop as if its caption had been grabbed.
    void BeginMoveWithMouse() { moveRequested = true; }

    // Called by the backend. Keys go to the control with the focus, else to the form.
    void DispatchKeyDown(uint16_t key, TShiftState shift);
    void DispatchKeyUp(uint16_t key, TShiftState shift);
    void DispatchKeyPress(char key);
    void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // A left press, dispatched as a mouse down; true when a handler asked for the window to be
    // moved with the mouse (the desktop then takes the press over).
    bool DispatchMovePress(TShiftState shift, int x, int y);
    void DispatchCloseRequest();
    void DispatchActivate();
    void DispatchResize(int clientWidth, int clientHeight);

    int ModalResult = 0;

private:
    NativeWindow* native = nullptr;
    bool visible = false;
    bool closed = false;
    bool modal = false;
    bool moveRequested = false;
    std::vector<TControl*> controls;
    TControl* pressedControl = nullptr;  // where the left button went down, for its click
};

class TApplication : public TObject {
public:
    void Initialize();
    std::string Title;
    TForm* MainForm = nullptr;
    bool Terminated = false;
    // Set, after saying why, by whatever finds that the program cannot do its work (no window,
    // no OpenGL): the run ends with exit code 1 instead of 0.
    bool CannotPlay = false;

    // Creates a form (every form joins the application when constructed; the first is the main
    // form), stores it in ref before its creation event runs, so the event can use the global,
    // then raises OnCreate.
    template <class T>
    void CreateForm(T*& ref)
    {
        ref = new T();
        if (ref->OnCreate) ref->OnCreate(ref);
    }

    // Shows the main form and runs the message loop until termination or the main form closes.
    void Run();
    // Handles every pending message once: input, window events, one timer tick at most.
    void ProcessMessages();
    void Terminate() { Terminated = true; }
    // For long work outside the message loop: true when the program was asked from outside to
    // end (a signal), the main form then closed. Handles no input.
    bool EndRequested();

    // A box with a caption, an optional error icon and an OK button; returns when answered.
    int MessageBoxA(const char* text, const char* caption, unsigned flags);

    // The timers and forms the loop serves.
    void AddTimer(TTimer* t);
    void RemoveTimer(TTimer* t);
    void AddForm(TForm* f);
    void RemoveForm(TForm* f);
    const std::vector<TForm*>& Forms() const { return forms; }
    void PollTimers();

    // Destroys every form the application owns (at shutdown).
    void DestroyForms();

    // Headless runs answer modal forms through this hook (the capture tool clicks GO!).
    std::function<void(TForm*)> OnModalShown;

private:
    std::vector<TForm*> forms;
    std::vector<TTimer*> timers;
};

extern TApplication* Application;

// Message-box flags, the system's values (as the key codes above).
#ifndef MB_OK
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONERROR = 0x10;
#endif

}  // namespace platform
