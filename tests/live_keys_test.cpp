// Keys through the live backend's dispatch, on SDL's offscreen video driver (no display needed):
// a key that names no window (X delivers a key pressed the moment a window appears before its
// focus arrives) reaches the window that has, or is about to get, the keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Backend.h"
#include "Forms.h"

using namespace platform;

namespace {

void PushKey(SDL_Keycode key, Uint32 windowId)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

TEST(LiveKeys, AKeyWithNoWindowReachesTheWindowShownLast)
{
#ifdef _WIN32
    GTEST_SKIP() << "SDL's offscreen video driver is a Linux build's";
#else
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetBackend(CreateLiveBackend());
    Application->Initialize();
    std::vector<uint16_t> first, second;
    auto* card = new TForm();
    card->ClientWidth = 64;
    card->ClientHeight = 48;
    card->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { first.push_back(key); };
    card->Show();
    ASSERT_NE(card->Handle(), nullptr) << "the offscreen driver opened no window";
    auto* demo = new TForm();
    demo->ClientWidth = 64;
    demo->ClientHeight = 48;
    demo->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { second.push_back(key); };
    demo->Show();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // The card closes; the demo window, shown last, is the one the keyboard goes to.
    card->Close();
    PushKey(SDLK_ESCAPE, 0);
    PushKey(SDLK_F11, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<uint16_t>{VK_ESCAPE, VK_F11}));

    // A key for a window that is not ours reaches no form.
    second.clear();
    PushKey(SDLK_SPACE, 9999);
    Application->ProcessMessages();
    EXPECT_TRUE(second.empty());
    Application->DestroyForms();
#endif
}
