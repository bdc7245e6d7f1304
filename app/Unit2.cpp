// Unit2 — the demo window, the sequencer and the render tick.
#include "Unit2.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Backend.h"
#include "DemoState.h"
#include "LoadingScreen.h"
#include "PictureFrame.h"
#include "Scenes.h"
#include "Show.h"
#include "ShowClock.h"
#include "ShowSound.h"
#include "SoundLibrary.h"
#include "StepStart.h"
#include "Textures.h"
#include "Unit3.h"

using namespace platform;

TForm1* Form1 = nullptr;
int sequencerStep = 0;
std::function<void(int)> onStepDone;
std::function<void(long)> onJump;
std::function<void(int)> onStepStart;
PlayerStart playerStart;

const char* const demoWindowCaption = "TARNIS old school style demo. In memory of my old Sinclair ZX Spectrum...";
const char* const applicationTitle = "Old style demo by Vemrick '2007";

// TARNIS_PACE_LOG=FILE: the player's pace and the watcher's jumps and pauses, for measuring.
static FILE* PaceLog()
{
    static FILE* log = [] {
        const char* name = std::getenv("TARNIS_PACE_LOG");
        return name && *name ? std::fopen(name, "w") : nullptr;
    }();
    return log;
}

// ---------------------------------------------------------------------------------------------
// The window

TForm1::TForm1()
{
    Caption = demoWindowCaption;
    ClientWidth = pictureWidth;
    ClientHeight = pictureHeight;
    // Opens at 800 by 600, and today's desktops may make it any size: the picture follows.
    BorderStyle = TBorderStyle::bsSizeable;
    CenterOnDesktop = true;
    IconFile = "data/launcher/icon48.png";

    Timer1 = new TTimer(this);
    Timer1->Interval = 10;
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnKeyPress = [this](TObject* s, char& k) { FormKeyPress(s, k); };
}

TForm1::~TForm1()
{
    delete Timer1;
}

void TForm1::FormCreate(TObject* Sender)
{
    GetCurrentDirectoryA(startDirectory, startDirectorySize);

    // The launcher card: its choice arrives in fullScreen and launcherCancelled. A start option
    // makes the card's choice itself.
    if (playerStart.skipCard) {
        fullScreen = playerStart.fullScreen;
    } else {
        Form3 = new TForm3();
        Form3->ShowModal();
        delete Form3;
        Form3 = nullptr;
    }
    // A quit from the desktop while the card was up chose nothing: no show.
    if (Application->Terminated) launcherCancelled = true;

    if (launcherCancelled) {
        quitRequested = true;
        Application->Terminate();
        return;
    }

    if (fullScreen) {
        ClientHeight = screenHeight;
        ClientWidth = screenWidth;
        Top = 0;
        Left = 0;
        CenterOnDesktop = false;
        BorderStyle = TBorderStyle::bsNone;
        SwitchDisplayMode();
        ShowCursor(false);
    }

    hDC = GetDC(this);
    if (!ConfigurePixelFormat(hDC)) {
        // Without a pixel format there is nothing to draw on: close, and set up nothing more.
        Application->CannotPlay = true;
        Close();
        return;
    }

    hRC = CreateGLContext(hDC);
    if (!hRC || !MakeGLContextCurrent(hDC, hRC)) {
        // The backend said why on standard error; the box tells someone who started us from a menu.
        Application->MessageBoxA("Could not create an OpenGL context", "Error", MB_OK);
        Application->CannotPlay = true;
        Close();
        return;
    }

    SetWindowGLDefaults();
    FormResize(Sender);
}

void SetWindowGLDefaults()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_COLOR_MATERIAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void TForm1::SwitchDisplayMode()
{
    DisplayMode mode;
    if (!EnumCurrentDisplaySettings(&mode)) {
        Application->MessageBoxA("Could Not Enum Display Settings", "Error", MB_OK);
        return;
    }
    mode.width = screenWidth;
    mode.height = screenHeight;
    if (!ChangeDisplaySettingsA(&mode)) {
        Application->MessageBoxA("Display Mode Not Compatible", "Error", MB_OK);
        // Most screens today have no such mode; rather than end here, the show covers the
        // desktop at its own resolution, the picture 4:3 between black bars.
        DesktopFullScreen = true;
        return;
    }
    displayModeChanged = true;
}

bool TForm1::ConfigurePixelFormat(platform::HDC dc)
{
    platform::PIXELFORMATDESCRIPTOR pfd = platform::GLWindowPixelFormat(32);

    int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) {
        Application->MessageBoxA("ChoosePixelFormat failed", "Error", MB_OK);
        return false;
    }
    if (!SetPixelFormat(dc, format, &pfd)) {
        Application->MessageBoxA("SetPixelFormat failed", "Error", MB_OK);
        return false;
    }
    return true;
}

void TForm1::FormResize(TObject* Sender)
{
    // The client area, not the outer window: the picture must fill exactly what is shown.
    SetWindowProjection(ClientWidth, ClientHeight);
}

void SetWindowProjection(int w, int h)
{
    // The picture fills the surface, or keeps 4:3 between black bars (the clear covers them);
    // its height sets the size of the scenes' points and lines.
    const PictureFrame frame = FramePicture(w, h, pictureAspect);
    SetPictureFrame(frame);
    glViewport(frame.x, frame.y, frame.width, frame.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(frame.width) / double(frame.height), 0.5, 150.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ClearPictureBars()
{
    // The viewport does not clip wide lines and large points: what spills past the picture's
    // edge is cleared, so the bars stay black.
    const PictureFrame& frame = CurrentPictureFrame();
    if (frame.x == 0 && frame.y == 0) return;
    const int pastEdges = 2 * (frame.x + frame.y) + frame.width + frame.height + 1;  // past any edge
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const int bars[2][4] = {
        {0, 0, frame.x ? frame.x : pastEdges, frame.y ? frame.y : pastEdges},
        {frame.x ? frame.x + frame.width : 0, frame.y ? frame.y + frame.height : 0, pastEdges, pastEdges},
    };
    for (const auto& bar : bars) {
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glPopAttrib();
}

void TForm1::FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) quitRequested = true;
    if (Shift.alt && Key == VK_F4) Tag = 1;
    // The desktop's full screen, on and off; a switched display mode is left alone.
    if (Key == VK_F11 && !displayModeChanged) SetDesktopFullScreen(!DesktopFullScreen);
    // The watcher's keys, once the show plays.
    if (sequencerStep == 0) return;
    switch (Key) {
    case VK_SPACE: SetPaused(!paused); break;
    case VK_RIGHT:
    case VK_NEXT: RequestJump(sequencerStep + 1); break;
    case VK_LEFT:
    case VK_PRIOR: {
        // Within the first second of a step, the step before; else this one's start.
        const long into = framesPlayed + 1 - stepFirstFrame(sequencerStep);
        RequestJump(into < long(1.0 / showTickSeconds) && sequencerStep > 1 ? sequencerStep - 1 : sequencerStep);
        break;
    }
    case VK_HOME: RequestJump(1); break;
    case 'M': SetMuted(!muted); break;
    case VK_OEM_PLUS:
    case VK_ADD: SetVolume(volume + volumeStep); break;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: SetVolume(volume - volumeStep); break;
    default: break;
    }
}

void TForm1::RequestJump(int step)
{
    // Past the last step is the show's end, as it would come by itself.
    if (step > showStepCount) {
        if (!playerStart.loop) {
            quitRequested = true;
            return;
        }
        step = 1;
    }
    if (step < 1) return;
    jumpRequested = step;
    // A jump plays on from where it lands.
    SetPaused(false);
}

void TForm1::SetPaused(bool on)
{
    if (on == paused) return;
    const bool wasStill = paused || held;
    paused = on;
    if (FILE* log = PaceLog()) {
        std::fprintf(log, "%s at frame %ld\n", on ? "pause" : "resume", framesPlayed);
        std::fflush(log);
    }
    StandStill(wasStill);
}

void TForm1::SetHeld(bool on)
{
    if (on == held) return;
    const bool wasStill = paused || held;
    held = on;
    StandStill(wasStill);
}

void TForm1::StandStill(bool wasStill)
{
    const bool still = paused || held;
    if (still == wasStill) return;
    const double now = NowSeconds();
    if (still) {
        pausedAt = now;
    } else if (showStarted) {
        // The pace's clock stood still meanwhile: no catching up after the pause.
        showStart += now - pausedAt;
        lastFrameAt += now - pausedAt;
    }
    if (soundActive) FSOUND_SetPaused(0, still);
}

double TForm1::MusicSeconds() const
{
    if (!soundActive || muted || !showStarted) return -1.0;
    const double heard = SoundLibraryChannelSeconds(0);
    return heard < 0.0 ? -1.0 : heard - musicLead;
}

double TForm1::MusicAtLastFrame() const
{
    const double heard = MusicSeconds();
    if (heard < 0.0) return -1.0;
    const double now = paused || held ? pausedAt : NowSeconds();
    return heard - (now - lastFrameAt);
}

void TForm1::SetVolume(int percent)
{
    volume = std::clamp(percent, 0, 100);
    ApplyListenerVolume();
    std::fprintf(stderr, "tarnis: volume %d%%%s\n", volume, muted ? " (muted)" : "");
}

void TForm1::SetMuted(bool on)
{
    muted = on;
    ApplyListenerVolume();
    std::fprintf(stderr, "tarnis: %s\n", muted ? "muted" : "sound on");
}

void TForm1::ApplyListenerVolume()
{
    // On top of the show's own volume, so the closing fade still fades.
    SoundLibrarySetOutputGain(muted ? 0.0f : float(volume) / 100.0f);
}

void TForm1::FormKeyPress(TObject* Sender, char& Key)
{
    if (Key == 27) quitRequested = true;
}

void TForm1::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    if (Tag != 0) {
        CanClose = false;
        Tag = 0;
    }
}

void TForm1::FormClose(TObject* Sender, TCloseAction& Action)
{
    Timer1->SetEnabled(false);
    sceneRunning = false;
    if (tornDown) return;
    tornDown = true;

    if (hRC) {
        MakeGLContextCurrent(hDC, nullptr);
        DeleteGLContext(hRC);
        hRC = nullptr;
    }
    if (hDC) {
        ReleaseDC(this, hDC);
        hDC = nullptr;
    }
    if (fullScreen) {
        ChangeDisplaySettingsA(nullptr);
        ShowCursor(true);
    }
    if (soundActive) StopSound();
}

// ---------------------------------------------------------------------------------------------
// The sequencer and the render tick

TForm1::StepEnd TForm1::WaitForStep()
{
    // Ends when the step has played, the show must stop (Escape, or the window closed from
    // outside) or a jump was asked for.
    do {
        Application->ProcessMessages();
        platform::Sleep(1);  // the backend's pause (none on a virtual clock), not the system's
        if (quitRequested || Closed() || Application->Terminated) return StepEnd::Stop;
        if (jumpRequested) return StepEnd::Jump;
    } while (sceneRunning);
    return StepEnd::Played;
}

void TForm1::JumpTo(int step)
{
    // Every scene as at program start and the step's own start state, known ahead for every
    // step: the show goes on from there exactly as if it had played up to it.
    const long next = stepFirstFrame(step);
    const long moved = next - (framesPlayed + 1);
    // Timed on the real clock: a virtual one moves with the jump.
    const auto began = std::chrono::steady_clock::now();
    for (const ShowScene& scene : showScenes) {
        *scene.flag = false;
        scene.reset();
    }
    const StepStartState& start = (soundActive ? stepStartStates : silentStepStartStates)[step - 1];
    ApplyStepStartState(start);
    // Every step starts at the music's full volume (the closing fade comes later).
    if (soundActive && sequencerStep == showStepCount) FSOUND_SetVolume(0, 255);
    if (ClockIsReal()) {
        // Music and picture move by the same span of show time, so the offset between them stays.
        if (soundActive) SoundLibraryMoveChannel(0, double(moved) * showTickSeconds);
        showStart -= double(moved) * showTickSeconds;
    } else {
        // A virtual clock goes to the very tick a plain run starts the step at, the timer with
        // it: the music, which follows that clock, and every later tick are that run's.
        SetHeadlessClockTicks((long long)start.clockTicks);
        Timer1->SetDue(start.timerDue);
        if (soundActive) SoundLibraryFollowClock(0);
    }
    if (FILE* log = PaceLog()) {
        std::fprintf(log, "jump to step %d from frame %ld in %.2f ms\n", step, framesPlayed,
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        std::fflush(log);
    }
    framesPlayed = next - 1;
    sequencerStep = step - 1;
    if (onJump) onJump(next);
}

void TForm1::FormActivate(TObject* Sender)
{
    // Activation comes again whenever the window regains the focus; the show runs once.
    if (activated) return;
    activated = true;

    if (launcherCancelled) {
        quitRequested = true;
        Application->Terminate();
        return;
    }
    if (Closed() || Application->Terminated) return;

    Timer1->SetEnabled(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    InitScene00();
    DrawScene00();
    SwapBuffers(hDC);
    glFlush();

    // The listener's volume from the command line, before the music starts during the loading.
    volume = std::clamp(playerStart.volume, 0, 100);
    muted = playerStart.mute;
    if (volume != 100 || muted) ApplyListenerVolume();
    if (StartSound()) {
        soundActive = true;
        StartMusic();
    }
    if (soundActive) SetSpectrumActive(true);
    LoadAllTextures();
    DoneScene00();
    showScene00 = false;

    if (playerStart.step > 1) jumpRequested = std::min(playerStart.step, showStepCount);

    while (!quitRequested && !Closed() && (sequencerStep < showStepCount || jumpRequested)) {
        if (jumpRequested) {
            JumpTo(jumpRequested);
            jumpRequested = 0;
        }
        const ShowStep& step = showSteps[sequencerStep];
        ++sequencerStep;
        if (onStepStart) onStepStart(sequencerStep);
        for (int scene : step.scenes)
            if (scene) SceneByNumber(scene).init();
        // A step whose Init closed the window (no multitexture) ends the show here.
        const StepEnd end = WaitForStep();
        if (end == StepEnd::Stop) break;
        if (end == StepEnd::Jump) continue;
        for (int scene : step.scenes)
            if (scene) *SceneByNumber(scene).flag = false;
        for (int scene : step.scenes)
            if (scene && SceneByNumber(scene).done) SceneByNumber(scene).done();
        if (onStepDone) onStepDone(sequencerStep);
        LogPace();
        if (sequencerStep == showStepCount && playerStart.loop) jumpRequested = 1;
    }
    Close();
}

void TForm1::LogPace()
{
    // At each step's end, how far the last frame played lags the 10 ms ticks since the show's
    // first frame (the music's pace).
    FILE* log = PaceLog();
    if (!log || framesPlayed == 0) return;
    const double lateMs = (NowSeconds() - showStart) * 1000.0 - double(framesPlayed - 1) * showTickSeconds * 1000.0;
    std::fprintf(log, "step %d frames %ld seconds %.3f late %.0f ms\n", sequencerStep, framesPlayed,
                 NowSeconds() - showStart, lateMs);
    std::fflush(log);
}

void TForm1::Timer1Timer(TObject* Sender)
{
    // Paused, the picture holds; a jump asked for is made before the next frame.
    if (!sceneRunning || paused || held || jumpRequested) return;
    // The music plays on in real time: a frame that came late is made up for by playing the
    // missed frames' numbers and state without their fill, so the picture stays with it. A
    // virtual clock waits for every frame: there, one frame a tick.
    const double now = NowSeconds();
    if (!showStarted) {
        // The first frame played: frame 1, or the first of a step the show started at.
        showStart = now - double(framesPlayed) * showTickSeconds;
        showStarted = true;
        if (soundActive) musicLead = SoundLibraryChannelSeconds(0) - double(framesPlayed) * showTickSeconds;
    }
    lastFrameAt = now;
    const int frames = ClockIsReal() ? FramesToPlay(ElapsedTicks(now - showStart), framesPlayed) : 1;
    if (frames > 1) DrawThroughOnePixel(true);
    // Timed on the real clock: the show's clock follows the music, which plays on meanwhile.
    const auto began = std::chrono::steady_clock::now();
    for (int i = 1; i < frames && sceneRunning && !quitRequested && !jumpRequested &&
                    CatchUpGoesOn(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
         ++i) {
        DrawShowFrame();
        ++framesPlayed;
    }
    if (frames > 1) DrawThroughOnePixel(false);
    // A scene that ended among the missed frames hands over to the next step undrawn.
    if (!sceneRunning) return;
    RenderFrame();
    ++framesPlayed;
}

int FramesToPlay(long elapsedTicks, long framesPlayed)
{
    // Frames due by now, this tick's included; one tick late is let be, as a late timer was.
    const long due = elapsedTicks + 1 - framesPlayed;
    if (due <= 2) return 1;
    return int(std::min<long>(due, INT_MAX));
}

bool CatchUpGoesOn(double secondsSpent)
{
    return secondsSpent < maxCatchUpSeconds;
}

long ElapsedTicks(double secondsSinceFirstFrame)
{
    // Far below a tick, far above the error of any clock's sum of seconds.
    constexpr double hair = 1e-6;
    return long(std::floor(secondsSinceFirstFrame / showTickSeconds + hair));
}

void TForm1::RenderFrame()
{
    DrawShowFrame();
    ClearPictureBars();
    SwapBuffers(hDC);
}

void DrawShowFrame()
{
    if (!showScene00) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 14.0, cameraTargetX, 0.0, 0.0, 0.0, 1.0, 0.0);
    glPushMatrix();
    for (const ShowScene& scene : showScenes)
        if (*scene.flag) scene.draw();
    glPopMatrix();
}

void DrawThroughOnePixel(bool on)
{
    if (on) {
        // The picture's own corner pixel, so the bars beside it are never drawn on.
        const PictureFrame& frame = CurrentPictureFrame();
        glScissor(frame.x, frame.y, 1, 1);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// ---------------------------------------------------------------------------------------------
// The program's run

int RunApplication()
{
    try {
        Application->Initialize();
        Application->Title = applicationTitle;
        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnis: %s\n", e.what());
        Application->MessageBoxA(e.what(), Application->Title.c_str(), MB_OK | MB_ICONERROR);
        Application->CannotPlay = true;
    }
    // Every way out leaves the desktop as it was found: a window that never got to close (the
    // display-mode quit, for one) is torn down here.
    if (Form1 && !Form1->Closed()) {
        Form1->Tag = 0;
        Form1->Close();
    }
    Application->DestroyForms();
    // A show that played on past a failure it named (a picture, the music) still ended well.
    return Application->CannotPlay ? 1 : 0;
}
