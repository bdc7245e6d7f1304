// WebBackend — the live backend in a browser page. The show's form draws on the page's canvas
// through WebGL 2; painted forms (the launcher card) are 2D canvases of their own, centred on
// the page; message boxes are HTML dialogs; the display modes are the Fullscreen API; a link
// opens a new tab. Input comes from the page (tools/web/index.html) into a queue the message
// loop empties, so the program sees it as it would a desktop's.
// The program's blocking loops stay as they are: Sleep and WaitEvents hand the page back to the
// browser until its next animation frame (Asyncify), and the program's own catch-up keeps the
// show on time whatever the screen's refresh rate.
// The clock is the page's (tarnisPage.clock): it follows the audio clock while music plays and
// stands still while the tab is hidden, so the show pauses with it.
// Depends on emscripten's HTML5 and WebGL interfaces and on the page's tarnisPage object.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "Backend.h"
#include "Controls.h"
#include "DrawingGL.h"
#include "WebGLContext.h"

using namespace platform;

// A form's window on the page: its number there.
struct platform::NativeWindow {
    int id;
};

// ---------------------------------------------------------------------------------------------
// The page's side

EM_JS(double, PageClock, (), { return tarnisPage.clock(); });
EM_ASYNC_JS(void, PageWaitFrame, (int milliseconds), { await tarnisPage.waitFrame(milliseconds); });
EM_ASYNC_JS(void, PageMessageBox, (const char* caption, const char* text),
            { await tarnisPage.messageBox(UTF8ToString(caption), UTF8ToString(text)); });
EM_JS(void, PageShowForm, (int id, int width, int height, int gl), { tarnisPage.showForm(id, width, height, !!gl); });
EM_JS(void, PageHideForm, (int id), { tarnisPage.hideForm(id); });
EM_JS(void, PagePaintForm, (int id, const uint8_t* rgba, int width, int height, int transparent, int key),
      { tarnisPage.paintForm(id, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, transparent ? key : -1); });
EM_JS(void, PageFullScreen, (int on), { tarnisPage.fullScreen(!!on); });
EM_JS(int, PageScreenWidth, (), { return tarnisPage.screenSize()[0]; });
EM_JS(int, PageScreenHeight, (), { return tarnisPage.screenSize()[1]; });
EM_JS(void, PageShowCursor, (int on), { tarnisPage.showCursor(!!on); });
EM_JS(int, PageOpenLink, (const char* url), { return tarnisPage.openLink(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, PageFrameShown, (int count), { tarnisPage.frameShown(count); });
EM_JS(void, PageContextMade, (), { tarnisPage.contextMade(); });
EM_JS(void, PageCaption, (const char* caption), { tarnisPage.caption(UTF8ToString(caption)); });

namespace {

// ---------------------------------------------------------------------------------------------
// State

enum class EventKind { KeyDown, KeyUp, KeyPress, MouseDown, MouseUp, Resize, Close };

struct PageEvent {
    EventKind kind;
    int form;  // the form's id, 0 for the form that has the keyboard
    uint16_t key;
    TShiftState shift;
    int x, y;
};

constexpr const char* canvasSelector = "#canvas";

std::deque<PageEvent> events;
TForm* shown[16] = {};  // the forms the page shows, by id - 1; the last shown has the keyboard
TForm* glForm = nullptr;
void* glContext = nullptr;

int FormId(const TForm& form)
{
    for (int i = 0; i < 16; ++i)
        if (shown[i] == &form) return i + 1;
    for (int i = 0; i < 16; ++i)
        if (!shown[i]) {
            shown[i] = const_cast<TForm*>(&form);
            return i + 1;
        }
    return 0;
}

TForm* FormById(int id)
{
    if (id > 0 && id <= 16) return shown[id - 1];
    // The keyboard's: the show's form while it plays, else the last one shown.
    if (glForm && glForm->Visible()) return glForm;
    for (int i = 15; i >= 0; --i)
        if (shown[i] && shown[i]->Visible()) return shown[i];
    return nullptr;
}

class WebBackend final : public Backend {
public:
    double Now() override { return PageClock(); }

    void PumpEvents(TApplication&) override
    {
        // Only what is queued now: what a handler causes waits for the next pass.
        size_t count = events.size();
        while (count-- > 0 && !events.empty()) {
            PageEvent e = events.front();
            events.pop_front();
            TForm* form = FormById(e.form);
            if (!form) continue;
            switch (e.kind) {
            case EventKind::KeyDown: form->DispatchKeyDown(e.key, e.shift); break;
            case EventKind::KeyUp: form->DispatchKeyUp(e.key, e.shift); break;
            case EventKind::KeyPress: form->DispatchKeyPress(char(e.key)); break;
            case EventKind::MouseDown: form->DispatchMovePress(e.shift, e.x, e.y); break;
            case EventKind::MouseUp: form->DispatchMouseUp(TMouseButton::mbLeft, e.shift, e.x, e.y); break;
            case EventKind::Resize: form->DispatchResize(e.x, e.y); break;
            case EventKind::Close: form->DispatchCloseRequest(); break;
            }
        }
    }
    void WaitEvents(int milliseconds) override { PageWaitFrame(milliseconds); }
    void Sleep(unsigned milliseconds) override { PageWaitFrame(int(milliseconds)); }

    int MessageBoxA(const char* text, const char* caption, unsigned) override
    {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        PageMessageBox(caption, text);
        return 1;  // OK: the program asks nothing else
    }

    void ShowWindow(TForm& form) override
    {
        const int id = FormId(form);
        if (!id) return;
        if (!form.Handle()) form.SetHandle(new NativeWindow{id});
        PageCaption(form.Caption.c_str());
        PageShowForm(id, form.ClientWidth, form.ClientHeight, &form == glForm);
        if (&form != glForm) PaintWindow(form);
    }
    void DestroyWindow(TForm& form) override
    {
        for (int i = 0; i < 16; ++i)
            if (shown[i] == &form) {
                PageHideForm(i + 1);
                shown[i] = nullptr;
            }
        if (&form == glForm) glForm = nullptr;
        delete form.Handle();
        form.SetHandle(nullptr);
    }
    void MoveWindow(TForm&) override {}
    void UpdateDesktopFullScreen(TForm& form) override { PageFullScreen(form.DesktopFullScreen); }
    void InvalidateWindow(TForm& form) override
    {
        if (&form != glForm) PaintWindow(form);
    }
    bool HasDesktop() const override { return true; }

    HDC GetDC(TForm& form) override
    {
        auto* dc = new DeviceContext;
        dc->form = &form;
        return dc;
    }
    void ReleaseDC(TForm&, HDC dc) override { delete dc; }
    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& pfd) override
    {
        if (!dc) return 0;
        dc->depthBits = pfd.cDepthBits >= 24 ? 24 : 16;
        return 1;
    }
    bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR&) override
    {
        if (!dc || format != 1) return false;
        // The form is the show's: it takes the page's canvas, at the canvas's size.
        glForm = dc->form;
        dc->format = format;
        const int id = FormId(*glForm);
        PageShowForm(id, glForm->ClientWidth, glForm->ClientHeight, 1);
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(canvasSelector, &width, &height);
        if (width > 0 && height > 0) {
            glForm->ClientWidth = width;
            glForm->ClientHeight = height;
        }
        return true;
    }
    HGLRC CreateGLContext(HDC dc) override
    {
        if (!dc || dc->form != glForm) return nullptr;
        glContext = CreateWebGLContext(canvasSelector, dc->depthBits > 0);
        if (!glContext) return nullptr;
        PageContextMade();
        auto* rc = new RenderContext;
        rc->context = glContext;
        return rc;
    }
    bool MakeGLContextCurrent(HDC, HGLRC rc) override { return MakeWebGLContextCurrent(rc ? rc->context : nullptr); }
    bool DeleteGLContext(HGLRC rc) override
    {
        if (!rc) return false;
        DeleteWebGLContext(rc->context);
        delete rc;
        glContext = nullptr;
        return true;
    }
    // The program's GL is the layer's, which answers for its own functions (platform/System).
    void* GetGLProcAddress(const char*) override { return nullptr; }
    // The browser shows the frame when the page gets control again, at the next wait. The page
    // counts the frames (what its tests see of the show's pace).
    bool SwapBuffers(HDC dc) override
    {
        if (!dc || dc->form != glForm || !glContext) return false;
        GLFlushQueued();  // the layer's last batches belong to this frame
        PageFrameShown(++framesShown);
        return true;
    }

    // The screen is the page in full screen: one mode, the screen's own.
    bool EnumCurrentDisplaySettings(DisplayMode* mode) override
    {
        *mode = DisplayMode{PageScreenWidth(), PageScreenHeight(), 32, 60};
        return true;
    }
    bool ChangeDisplaySettingsA(const DisplayMode* mode) override
    {
        PageFullScreen(mode != nullptr);
        return true;
    }
    void ShowCursor(bool show) override { PageShowCursor(show); }
    bool OpenLink(const char* url) override { return PageOpenLink(url) != 0; }

private:
    int framesShown = 0;

    void PaintWindow(TForm& form)
    {
        const int id = FormId(form);
        if (!id) return;
        TCanvas canvas(form.ClientWidth, form.ClientHeight);
        form.Paint(canvas);
        PagePaintForm(id, canvas.Pixels.data(), canvas.Width, canvas.Height, form.TransparentColor,
                      int(form.TransparentColorValue));
    }
};

void Queue(EventKind kind, int form, int key, int shiftBits, int x, int y)
{
    TShiftState shift;
    shift.shift = shiftBits & 1;
    shift.ctrl = shiftBits & 2;
    shift.alt = shiftBits & 4;
    shift.left = shiftBits & 8;
    events.push_back(PageEvent{kind, form, uint16_t(key), shift, x, y});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the page calls

extern "C" {

// Keys come with the program's virtual-key codes (the page maps them); shift bits: 1 Shift,
// 2 Ctrl, 4 Alt. A key that types a character also sends it.
EMSCRIPTEN_KEEPALIVE void tarnis_key(int down, int key, int character, int shift)
{
    Queue(down ? EventKind::KeyDown : EventKind::KeyUp, 0, key, shift, 0, 0);
    if (down && character > 0 && character < 128) Queue(EventKind::KeyPress, 0, character, shift, 0, 0);
}

// A left button press or release on a form, in its client pixels.
EMSCRIPTEN_KEEPALIVE void tarnis_mouse(int form, int down, int x, int y, int shift)
{
    Queue(down ? EventKind::MouseDown : EventKind::MouseUp, form, 0, shift | (down ? 8 : 0), x, y);
}

// The page's canvas took a new size in pixels.
EMSCRIPTEN_KEEPALIVE void tarnis_resize(int width, int height)
{
    for (int i = 0; i < 16; ++i)
        if (shown[i] && shown[i] == glForm) Queue(EventKind::Resize, i + 1, 0, 0, width, height);
}

// The browser took the show's context away, or gave it back empty: the layer forgets its
// objects, or makes them again (the page holds the show meanwhile).
EMSCRIPTEN_KEEPALIVE void tarnis_context_lost()
{
    if (glContext) GLContextLost(glContext);
}

EMSCRIPTEN_KEEPALIVE void tarnis_context_restored()
{
    if (glContext) GLContextRestored(glContext);
}

// The page is being left, or its show asked to end from outside.
EMSCRIPTEN_KEEPALIVE void tarnis_close()
{
    for (int i = 0; i < 16; ++i)
        if (shown[i]) Queue(EventKind::Close, i + 1, 0, 0, 0, 0);
}

}  // extern "C"

namespace platform {

Backend* CreateLiveBackend()
{
    return new WebBackend();
}

bool OpenLiveDisplay(std::string& reason)
{
    // The page is the display; WebGL 2 is looked for when the show's form asks for it.
    return true;
}

}  // namespace platform
