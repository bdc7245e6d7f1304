// Forms — the application object, forms and the window timer, on top of the active backend.
#include "Forms.h"

#include <algorithm>
#include <cstdio>

#include "Backend.h"
#include "Report.h"
#include "Controls.h"

namespace platform {

static TApplication applicationObject;
TApplication* Application = &applicationObject;

// ---------------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TObject* /*owner*/)
{
    Application->AddTimer(this);
}

TTimer::~TTimer()
{
    Application->RemoveTimer(this);
}

void TTimer::SetEnabled(bool value)
{
    if (value && !enabled) due = ActiveBackend().Now() + Interval / 1000.0;
    enabled = value;
}

void TTimer::Poll(double now)
{
    if (!enabled || now < due) return;
    // Schedule from the previous due time so fast frames keep the pace exactly; a tick that
    // came late is not made up for with a burst.
    due += Interval / 1000.0;
    if (due <= now) due = now + Interval / 1000.0;
    if (OnTimer) OnTimer(this);
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm()
{
    Application->AddForm(this);
}

TForm::~TForm()
{
    if (native) ActiveBackend().DestroyWindow(*this);
    while (!controls.empty()) delete controls.back();
    Application->RemoveForm(this);
}

void TForm::Show()
{
    if (closed) return;
    // The first control that takes the focus has it when the form comes up.
    if (!ActiveControl) {
        for (TControl* c : controls) {
            if (c->TabStop) {
                ActiveControl = c;
                break;
            }
        }
    }
    visible = true;
    ActiveBackend().ShowWindow(*this);
}

int TForm::ShowModal()
{
    modal = true;
    ModalResult = 0;
    Show();
    if (Application->OnModalShown) Application->OnModalShown(this);
    if (!closed && !Application->Terminated && ModalResult == 0 && !ActiveBackend().HasDesktop()) {
        // Nobody could ever answer it: end the run instead of waiting for ever.
        Report("a window waits for an answer that nobody can give in a headless run");
        Application->Terminate();
    }
    while (!closed && !Application->Terminated && ModalResult == 0) {
        ActiveBackend().WaitEvents(10);
        Application->ProcessMessages();
    }
    modal = false;
    if (!closed && native) {
        ActiveBackend().DestroyWindow(*this);
        visible = false;
    }
    return ModalResult;
}

void TForm::Close()
{
    if (closed) return;
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    closed = true;
    visible = false;
    if (native) ActiveBackend().DestroyWindow(*this);
    // The main form's closing ends the application.
    if (Application->MainForm == this) Application->Terminate();
}

void TForm::SetBounds(int left, int top)
{
    Left = left;
    Top = top;
    CenterOnDesktop = false;
    if (native) ActiveBackend().MoveWindow(*this);
}

void TForm::SetDesktopFullScreen(bool on)
{
    DesktopFullScreen = on;
    if (native) ActiveBackend().UpdateDesktopFullScreen(*this);
}

void TForm::InsertControl(TControl* control)
{
    controls.push_back(control);
}

void TForm::RemoveControl(TControl* control)
{
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
    if (ActiveControl == control) ActiveControl = nullptr;
    if (pressedControl == control) pressedControl = nullptr;
}

TControl* TForm::ControlAt(int x, int y) const
{
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if ((*it)->Contains(x, y)) return *it;
    return nullptr;
}

void TForm::Paint(TCanvas& canvas) const
{
    canvas.FillRect(0, 0, ClientWidth, ClientHeight, Color);
    for (TControl* c : controls) c->Paint(canvas);
}

void TForm::Invalidate()
{
    if (native) ActiveBackend().InvalidateWindow(*this);
}

void TForm::DispatchKeyDown(uint16_t key, TShiftState shift)
{
    if (ActiveControl) ActiveControl->KeyDown(key, shift);
    else if (OnKeyDown) OnKeyDown(this, key, shift);
    // As on the desktop the demo comes from, Alt+F4 reaching a window is a close request
    // (unless a handler took the key).
    if (key == VK_F4 && shift.alt) Close();
}

void TForm::DispatchKeyUp(uint16_t key, TShiftState shift)
{
    if (ActiveControl) ActiveControl->KeyUp(key, shift);
}

void TForm::DispatchKeyPress(char key)
{
    // None of the controls reads characters.
    if (!ActiveControl && OnKeyPress) OnKeyPress(this, key);
}

void TForm::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl* control = ControlAt(x, y);
    if (button == TMouseButton::mbLeft) {
        pressedControl = control;
        if (control && control->TabStop) ActiveControl = control;
    }
    if (control) {
        if (control->OnMouseDown) control->OnMouseDown(control, button, shift, x - control->Left, y - control->Top);
    } else if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TForm::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != TMouseButton::mbLeft) return;
    TControl* control = pressedControl;
    pressedControl = nullptr;
    // A click is a press and a release on the same control.
    if (control && control->Contains(x, y)) control->Click();
}

bool TForm::DispatchMovePress(TShiftState shift, int x, int y)
{
    moveRequested = false;
    DispatchMouseDown(TMouseButton::mbLeft, shift, x, y);
    bool move = moveRequested;
    moveRequested = false;
    // The desktop keeps the button until it is released; no click comes of it.
    if (move) pressedControl = nullptr;
    return move;
}

void TForm::DispatchCloseRequest()
{
    if (SystemMenu) {
        Close();
        return;
    }
    TShiftState alt;
    alt.alt = true;
    DispatchKeyDown(VK_F4, alt);
}

void TForm::DispatchActivate()
{
    if (OnActivate) OnActivate(this);
}

void TForm::DispatchResize(int clientWidth, int clientHeight)
{
    ClientWidth = clientWidth;
    ClientHeight = clientHeight;
    if (OnResize) OnResize(this);
}

// ---------------------------------------------------------------------------------------------
// TApplication

void TApplication::Initialize()
{
    Terminated = false;
    CannotPlay = false;
}

void TApplication::Run()
{
    if (MainForm && !Terminated && !MainForm->Closed()) {
        MainForm->Show();
        // Showing the main form activates it.
        MainForm->DispatchActivate();
    }
    while (!Terminated && MainForm && !MainForm->Closed()) {
        ActiveBackend().WaitEvents(10);
        ProcessMessages();
    }
}

void TApplication::ProcessMessages()
{
    ActiveBackend().PumpEvents(*this);
    PollTimers();
}

bool TApplication::EndRequested()
{
    return HasActiveBackend() && ActiveBackend().PollEndRequest(*this);
}

void TApplication::PollTimers()
{
    double now = ActiveBackend().Now();
    // Copy: a tick handler may create or destroy timers.
    std::vector<TTimer*> current = timers;
    for (TTimer* t : current) {
        if (std::find(timers.begin(), timers.end(), t) != timers.end()) t->Poll(now);
    }
}

int TApplication::MessageBoxA(const char* text, const char* caption, unsigned flags)
{
    return ActiveBackend().MessageBoxA(text, caption, flags);
}

void TApplication::AddTimer(TTimer* t)
{
    timers.push_back(t);
}

void TApplication::RemoveTimer(TTimer* t)
{
    timers.erase(std::remove(timers.begin(), timers.end(), t), timers.end());
}

void TApplication::AddForm(TForm* f)
{
    forms.push_back(f);
    if (!MainForm) MainForm = f;
}

void TApplication::RemoveForm(TForm* f)
{
    forms.erase(std::remove(forms.begin(), forms.end(), f), forms.end());
    if (MainForm == f) MainForm = nullptr;
}

void TApplication::DestroyForms()
{
    while (!forms.empty()) delete forms.back();
}

}  // namespace platform
