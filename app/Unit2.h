// Unit2 — the demo window: its creation (launcher first, then display mode, pixel format and GL
// context), keys, tear-down, and the show itself: the sequencer that runs the fourteen steps
// inside the window's first activation, and the render tick that draws one frame per timer tick.
// Depends on platform/ (forms, system calls), engine/, scenes/.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"
#include "Show.h"
#include "WindowSystem.h"

class TForm1 : public platform::TForm {
public:
    TForm1();
    ~TForm1() override;

    platform::TTimer* Timer1 = nullptr;
    platform::HGLRC hRC = nullptr;
    platform::HDC hDC = nullptr;

    void FormCreate(platform::TObject* Sender);
    void FormActivate(platform::TObject* Sender);
    void FormResize(platform::TObject* Sender);
    void FormClose(platform::TObject* Sender, platform::TCloseAction& Action);
    void FormCloseQuery(platform::TObject* Sender, bool& CanClose);
    void FormKeyDown(platform::TObject* Sender, uint16_t& Key, platform::TShiftState Shift);
    void FormKeyPress(platform::TObject* Sender, char& Key);
    void Timer1Timer(platform::TObject* Sender);
    void RenderFrame();

    void SwitchDisplayMode();
    bool ConfigurePixelFormat(platform::HDC dc);

    // The watcher's controls: pause, jumps to a step's start, the listener's volume.
    void SetPaused(bool on);
    void RequestJump(int step);
    void SetVolume(int percent);
    void SetMuted(bool on);
    bool Paused() const { return paused; }
    // While held (the picture's context is gone), picture and music stand as if paused; the
    // watcher's own pause is kept apart, so the hold's end does not undo it.
    void SetHeld(bool on);
    // Where the show stands, for the page and its tests: the frames played since its first
    // (drawn or caught up), and the seconds of music heard since that first frame, moved with
    // the jumps (negative when muted or silent).
    long FramesPlayed() const { return framesPlayed; }
    double MusicSeconds() const;
    // The music heard when the last frame was played (told back from now along the show's
    // clock, which is the music's): read beside FramesPlayed, it does not count the time the
    // frame since took to draw, which on a slow device is most of a frame's.
    double MusicAtLastFrame() const;
    int Volume() const { return volume; }
    bool Muted() const { return muted; }
    static constexpr int volumeStep = 10;

private:
    bool activated = false;  // the show runs on the first activation only
    double showStart = 0.0;  // the clock at the show's first frame
    bool showStarted = false;
    long framesPlayed = 0;   // show frames played since then
    bool tornDown = false;
    bool displayModeChanged = false;  // the display runs in the 800 by 600 mode
    bool paused = false;
    bool held = false;
    double pausedAt = 0.0;  // when the show last stood still, paused or held
    double lastFrameAt = 0.0;  // the clock when the last frame was played
    double musicLead = 0.0;  // the music's seconds at the show's frame 0
    int jumpRequested = 0;   // the step to go to before the next frame; 0: none
    int volume = 100;
    bool muted = false;
    enum class StepEnd { Played, Stop, Jump };
    StepEnd WaitForStep();
    void JumpTo(int step);
    void ApplyListenerVolume();
    void StandStill(bool wasStill);
    void LogPace();
};

extern TForm1* Form1;

// The sequencer's step, 1 to 14 while a step plays (0 before the first), for the capture tool.
extern int sequencerStep;
// Called after each step has ended and its Done has run (for the capture tool and the tests).
extern std::function<void(int step)> onStepDone;
// Called after a jump in the show, with the show frame that plays next (for the capture tool
// and the tests, which count frames).
extern std::function<void(long nextFrame)> onJump;
// Called as each step starts, before its Inits (for the tests).
extern std::function<void(int step)> onStepStart;

// How the show starts, from the player's command line (the capture tool sets step).
struct PlayerStart {
    bool skipCard = false;    // no launcher card: fullScreen is the choice
    bool fullScreen = false;
    int step = 1;             // the step to start at
    bool loop = false;        // after the last step, the first again, until Escape
    int volume = 100;         // the listener's volume, percent
    bool mute = false;
};
extern PlayerStart playerStart;


// The caption of the demo window and the application's title.
extern const char* const demoWindowCaption;
extern const char* const applicationTitle;

// The GL state the demo window gives its new context, and its viewport and projection for a
// client area of w by h: what the scenes draw in (the tests and benchmarks use them too).
void SetWindowGLDefaults();
void SetWindowProjection(int w, int h);
// Blacks the bars beside or above and below a 4:3 picture (nothing when it fills the surface).
void ClearPictureBars();

// One frame of every scene whose flag is set, as the render tick draws it (clear, camera, the
// scenes in render order), without the swap.
void DrawShowFrame();
// The player's pace: one show frame per 10 ms tick of the clock since the show's first frame.
// A machine that keeps up plays one frame a tick. One that fell more than a tick behind plays
// the missed frames too, through the one-pixel scissor, and draws only the newest in full.
// Returns how many frames this tick is due to play, given the ticks elapsed since the first
// frame (0 on it) and the frames played so far.
constexpr double showTickSeconds = 1.0 / showFramesPerSecond;
int FramesToPlay(long elapsedTicks, long framesPlayed);
// The missed frames are bounded by the time they take, not by their count: however slow the
// full frame, the skipped ones (far cheaper than a tick each) make up for it. A tick's catch-up
// goes on while it has taken less than this, so a long stall is made up over several ticks
// and keys are still read between them.
constexpr double maxCatchUpSeconds = 0.25;
bool CatchUpGoesOn(double secondsSpent);
// The whole ticks in the seconds since the show's first frame. A clock reading a hair short of
// a whole tick (as sums of floating-point seconds do) counts as that tick.
long ElapsedTicks(double secondsSinceFirstFrame);

// With on, what is drawn next goes through a one-pixel scissor (a pixel of the picture, never of
// the bars beside it): the scenes' numbers and GL state advance as in a full frame at almost no
// fill cost. With off, frames are drawn in full. The player, the capture tool and the tests
// all skip frames through it.
void DrawThroughOnePixel(bool on);

// The program's run, as the entry point makes it (the capture tool and the tests make the same,
// headless): the application titled, the demo window created (its creation shows the launcher),
// then the never-shown launcher form, the message loop, and at the end the tear-down of a window
// that never got to close, so the desktop is left as it was found. An exception that escapes is
// shown in a message box. Returns the program's exit code.
int RunApplication();
