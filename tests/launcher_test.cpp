// The launcher card without a screen: how clicks and keys reach its handlers through the form
// layer, the choice it hands over, what it paints, and how a headless run answers it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Backend.h"
#include "Contact.h"
#include "Controls.h"
#include "DemoState.h"
#include "Forms.h"
#include "PngFile.h"
#include "FileSystem.h"
#include "TestFolders.h"
#include "Unit3.h"

using namespace platform;

namespace {

std::vector<std::string> boxes;  // message boxes shown, "<caption>: <text>"

class LauncherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HeadlessOptions options;
        options.onMessageBox = [](const char* text, const char* caption) {
            boxes.push_back(std::string(caption) + ": " + text);
        };
        SetBackend(CreateHeadlessBackend(options));
    }
    // The program's state as loaded: full screen until the card says otherwise.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        fullScreen = true;
        launcherCancelled = false;
        Application->Terminated = false;
        boxes.clear();
    }

    // The demo window comes first and is the main form, as in the program.
    TForm mainForm;
};

// Centres of the controls, in the card's client coordinates.
struct Point {
    int x, y;
};
constexpr Point onGo{294, 128};
constexpr Point onMail{65, 164};
constexpr Point onBox{36, 130};
constexpr Point onCard{180, 40};

void Click(TForm3& card, Point p)
{
    card.DispatchMouseDown(TMouseButton::mbLeft, TShiftState{}, p.x, p.y);
    card.DispatchMouseUp(TMouseButton::mbLeft, TShiftState{}, p.x, p.y);
}

void Key(TForm3& card, uint16_t key, bool alt = false)
{
    TShiftState shift;
    shift.alt = alt;
    card.DispatchKeyDown(key, shift);
    card.DispatchKeyUp(key, shift);
}

TEST_F(LauncherTest, EachEndingHandsOverTheChoiceAsItStandsThen)
{
    // b: click the box, s: the space key, g: click GO!, e: Escape (the box has the focus),
    // r: Enter (the box, or after f the card itself, has the focus).
    struct {
        const char* actions;
        bool fullScreen, cancelled, closed, terminated;
    } cases[] = {
        {"g", false, false, true, false},   {"bg", true, false, true, false},
        {"bbg", false, false, true, false}, {"sg", true, false, true, false},
        {"bsg", false, false, true, false}, {"e", true, true, false, true},
        {"be", true, true, false, true},  // Escape leaves fullScreen as loaded, whatever the box says
        {"r", false, false, true, false},   {"sr", true, false, true, false},
        {"bfr", true, false, true, false},  {"fr", false, false, true, false},
    };
    for (const auto& c : cases) {
        Reset();
        TForm3 card;
        card.Show();
        ASSERT_EQ(card.ActiveControl, card.CheckBox1) << "the box takes the focus when the card comes up";
        for (const char* a = c.actions; *a; ++a) {
            if (*a == 'b') Click(card, onBox);
            if (*a == 's') Key(card, VK_SPACE);
            if (*a == 'g') Click(card, onGo);
            if (*a == 'e') Key(card, VK_ESCAPE);
            if (*a == 'r') Key(card, VK_RETURN);
            if (*a == 'f') card.ActiveControl = nullptr;
        }
        EXPECT_EQ(fullScreen, c.fullScreen) << c.actions;
        EXPECT_EQ(launcherCancelled, c.cancelled) << c.actions;
        EXPECT_EQ(card.Closed(), c.closed) << c.actions;
        EXPECT_EQ(Application->Terminated, c.terminated) << c.actions;
        EXPECT_TRUE(boxes.empty()) << c.actions;
    }
}

TEST_F(LauncherTest, AltF4AndTheDesktopsCloseAreRefusedOncePerPressAndGoStillWorks)
{
    for (bool boxHasFocus : {true, false}) {
        Reset();
        TForm3 card;
        card.Show();
        if (!boxHasFocus) card.ActiveControl = nullptr;
        for (int press = 0; press < 2; ++press) {
            Key(card, VK_F4, true);
            EXPECT_FALSE(card.Closed()) << "focus on box " << boxHasFocus << ", press " << press;
            card.DispatchCloseRequest();  // a window manager that took Alt+F4 itself
            EXPECT_FALSE(card.Closed()) << "focus on box " << boxHasFocus << ", press " << press;
            EXPECT_EQ(card.Tag, 0);
        }
        Click(card, onGo);
        EXPECT_TRUE(card.Closed());
        EXPECT_FALSE(fullScreen);
        EXPECT_FALSE(launcherCancelled);
    }
}

TEST_F(LauncherTest, EscapeOnTheCardItselfOnlyShowsTheEscapeBox)
{
    TForm3 card;
    card.Show();
    card.ActiveControl = nullptr;
    Key(card, VK_ESCAPE);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Escape"});
    EXPECT_FALSE(launcherCancelled);
    EXPECT_FALSE(Application->Terminated);
    EXPECT_FALSE(card.Closed());
    // A click on the box gives it the focus back; Escape then leaves.
    Click(card, onBox);
    Key(card, VK_ESCAPE);
    EXPECT_TRUE(launcherCancelled);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(LauncherTest, TheBoxTicksOncePerClickOrSpacePress)
{
    TForm3 card;
    card.Show();
    TCheckBox* box = card.CheckBox1;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool checkedAfter;
    } steps[] = {
        {"held space ticks once, on release", [&] {
             for (int repeat = 0; repeat < 3; ++repeat) card.DispatchKeyDown(VK_SPACE, TShiftState{});
             card.DispatchKeyUp(VK_SPACE, TShiftState{});
         }, true},
        {"a release without its press", [&] { card.DispatchKeyUp(VK_SPACE, TShiftState{}); }, true},
        {"another key", [&] { Key(card, 'A'); }, true},
        {"a click", [&] { Click(card, onBox); }, false},
        {"press on the box, release on the card", [&] {
             card.DispatchMouseDown(TMouseButton::mbLeft, TShiftState{}, onBox.x, onBox.y);
             card.DispatchMouseUp(TMouseButton::mbLeft, TShiftState{}, onCard.x, onCard.y);
         }, false},
        {"the right button", [&] {
             card.DispatchMouseDown(TMouseButton::mbRight, TShiftState{}, onBox.x, onBox.y);
             card.DispatchMouseUp(TMouseButton::mbRight, TShiftState{}, onBox.x, onBox.y);
         }, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(box->Checked(), s.checkedAfter) << s.what;
    }
    EXPECT_FALSE(card.Closed());
}

TEST_F(LauncherTest, OnlyALeftPressOnTheCardItselfMovesTheWindow)
{
    TForm3 card;
    card.Show();
    struct {
        const char* where;
        Point p;
        bool moves;
    } presses[] = {
        {"card", onCard, true},  {"page curl", {4, 4}, true},        {"card edge", {353, 90}, true},
        {"GO!", onGo, false},    {"e-mail", onMail, false},           {"box", onBox, false},
        {"box corner", {30, 124}, false}, {"just left of the box", {29, 130}, true},
    };
    for (const auto& p : presses)
        EXPECT_EQ(card.DispatchMovePress(TShiftState{}, p.p.x, p.p.y), p.moves) << p.where;
    // A press that is not a move is still the first half of a click.
    card.DispatchMovePress(TShiftState{}, onGo.x, onGo.y);
    card.DispatchMouseUp(TMouseButton::mbLeft, TShiftState{}, onGo.x, onGo.y);
    EXPECT_TRUE(card.Closed());
}

TEST_F(LauncherTest, TheMailPictureOpensTheAuthorsAddressAndTheCardStays)
{
    TForm3 card;
    card.Show();
    testing::internal::CaptureStderr();
    Click(card, onMail);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("mailto:") + authorEmail + "?subject=Hello!\n"), std::string::npos) << err;
    EXPECT_FALSE(card.Closed());
    EXPECT_FALSE(Application->Terminated);
}

TEST_F(LauncherTest, PaintShowsTheCardWithItsPicturesAndTheBoxOverIt)
{
    struct Picture {
        const char* file;
        int left, top;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
    } pictures[] = {
        {"data/launcher/background.png", 0, 0, {}},
        {"data/launcher/go.png", 271, 109, {}},
        {"data/launcher/email.png", 9, 156, {}},
    };
    for (Picture& p : pictures) ASSERT_TRUE(ReadPng(p.file, p.w, p.h, p.rgba)) << p.file;
    ASSERT_EQ(pictures[0].w, 354);
    ASSERT_EQ(pictures[0].h, 181);

    TForm3 card;
    TCanvas unticked(card.ClientWidth, card.ClientHeight), ticked(card.ClientWidth, card.ClientHeight);
    card.Paint(unticked);
    card.CheckBox1->SetChecked(true);
    card.Paint(ticked);

    auto inBox = [](int x, int y) { return x >= 30 && x < 43 && y >= 124 && y < 137; };
    int mismatches = 0, blue = 0, tickPixels = 0;
    for (int y = 0; y < 181; ++y) {
        for (int x = 0; x < 354; ++x) {
            if (inBox(x, y)) {
                bool frame = x == 30 || x == 42 || y == 124 || y == 136;
                EXPECT_EQ(unticked.Pixel(x, y) == clBlack, !frame) << x << "," << y;
                if (ticked.Pixel(x, y) != unticked.Pixel(x, y)) ++tickPixels;
                continue;
            }
            // The frontmost picture at this point says what must be there.
            TColor want = 0;
            for (const Picture& p : pictures) {
                int px = x - p.left, py = y - p.top;
                if (px < 0 || py < 0 || px >= p.w || py >= p.h) continue;
                const uint8_t* c = &p.rgba[(size_t(py) * p.w + px) * 4];
                want = TColor(c[0]) << 16 | TColor(c[1]) << 8 | c[2];
            }
            if (unticked.Pixel(x, y) != want || ticked.Pixel(x, y) != want) ++mismatches;
            if (want == clBlue) ++blue;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The surround that the window leaves out is there to be cut away, the corners first.
    EXPECT_GT(blue, 100);
    EXPECT_EQ(unticked.Pixel(353, 180), clBlue);
    EXPECT_GE(tickPixels, 15) << "the tick is plainly visible";
}

// Without its pictures (no data/ folder) the card is plain, but GO! is a button one can see
// and click, and each missing picture is named once although the program makes two cards.
TEST_F(LauncherTest, WithoutItsPicturesTheCardStillShowsGoAndSaysWhatIsMissingOnce)
{
    const std::string here = CurrentFolder();
    ASSERT_FALSE(here.empty());
    const TemporaryFolder empty("tarnis-no-data-");
    ASSERT_TRUE(EnterFolder(empty));
    testing::internal::CaptureStderr();
    {
        TForm3 shown, hidden;
        TCanvas canvas(shown.ClientWidth, shown.ClientHeight);
        shown.Paint(canvas);
        int button = 0, lettering = 0, plain = 0;
        for (int y = 0; y < 181; ++y) {
            for (int x = 0; x < 354; ++x) {
                bool onButton = x >= 271 && x < 318 && y >= 109 && y < 147;
                bool inBox = x >= 30 && x < 43 && y >= 124 && y < 137;
                TColor c = canvas.Pixel(x, y);
                if (onButton) {
                    button += c != clBtnFace && c != clBlue;
                    lettering += (c >> 16 & 0xFF) > 0xE0 && (c & 0xFF) > 0xE0;
                } else if (!inBox) {
                    plain += c == clBtnFace;
                }
            }
        }
        EXPECT_EQ(button, 47 * 38) << "GO! is a button over its whole place";
        EXPECT_GT(lettering, 60) << "the button is lettered";
        EXPECT_EQ(plain, 354 * 181 - 47 * 38 - 13 * 13) << "the rest of the card is plain";
        Click(shown, onGo);
        EXPECT_TRUE(shown.Closed());
    }
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(EnterFolder(here));
    for (const char* file : {"background.png", "go.png", "email.png"}) {
        // Named once, with the reason: the folder has none of the pictures.
        std::string line = std::string("tarnis: cannot read the picture data/launcher/") + file + ": ";
        EXPECT_NE(err.find(line + "No such file or directory\n"), std::string::npos) << err;
        size_t first = err.find(line);
        EXPECT_NE(first, std::string::npos) << err;
        EXPECT_EQ(err.find(line, first + 1), std::string::npos) << file << " named twice:\n" << err;
    }
}

TEST_F(LauncherTest, AHeadlessRunAnswersWithGoAndNeverWaitsForEver)
{
    TForm3 card;
    card.CheckBox1->SetChecked(false);
    Application->OnModalShown = AnswerLauncherWithGo;
    card.ShowModal();
    Application->OnModalShown = nullptr;
    EXPECT_TRUE(card.Closed());
    EXPECT_FALSE(fullScreen);
    EXPECT_FALSE(Application->Terminated);

    // Without an answer nobody could close it: the run ends with a word why.
    Reset();
    TForm3 unanswered;
    testing::internal::CaptureStderr();
    unanswered.ShowModal();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Application->Terminated);
    EXPECT_NE(err.find("headless"), std::string::npos) << err;
    EXPECT_TRUE(fullScreen) << "no choice was made";
}

}  // namespace
