// Show — the tables of the scenes and the steps.
#include "Show.h"

#include <cstdio>
#include <stdexcept>

#include "DemoState.h"
#include "Scenes.h"

// Each number from 1 to 15 appears once, which SceneByNumber relies on. Scene 08 comes before 07,
// so in step 7, which plays both, 08 is drawn first.
const ShowScene showScenes[showSceneCount] = {
    {2, &showScene02, InitScene02, DrawScene02, nullptr},
    {14, &showScene14, InitScene14, DrawScene14, nullptr},
    {4, &showScene04, InitScene04, DrawScene04, DoneScene04},
    {12, &showScene12, InitScene12, DrawScene12, DoneScene12},
    {10, &showScene10, InitScene10, DrawScene10, DoneScene10},
    {1, &showScene01, InitScene01, DrawScene01, DoneScene01},
    {3, &showScene03, InitScene03, DrawScene03, DoneScene03},
    {13, &showScene13, InitScene13, DrawScene13, DoneScene13},
    {5, &showScene05, InitScene05, DrawScene05, DoneScene05},
    {8, &showScene08, InitScene08, DrawScene08, DoneScene08},
    {7, &showScene07, InitScene07, DrawScene07, nullptr},
    {9, &showScene09, InitScene09, DrawScene09, DoneScene09},
    {11, &showScene11, InitScene11, DrawScene11, DoneScene11},
    {6, &showScene06, InitScene06, DrawScene06, DoneScene06},
    {15, &showScene15, InitScene15, DrawScene15, nullptr},
};

// A linear search over the fifteen entries; any other number, such as 0 or 16, throws
// out_of_range.
const ShowScene& SceneByNumber(int number)
{
    for (const ShowScene& scene : showScenes)
        if (scene.number == number) return scene;
    throw std::out_of_range("no scene " + std::to_string(number));
}

// Walks the numbers 1 to 15 rather than the table, so the output is in show order. Flags 8 and 7
// give "07+08", and no flags give an empty string.
std::string ActiveSceneNumbers()
{
    std::string s;
    for (int number = 1; number <= showSceneCount; ++number) {
        if (!*SceneByNumber(number).flag) continue;
        // Holds two digits and the terminator; "%02d" pads 7 to "07".
        char nn[4];
        std::snprintf(nn, sizeof nn, "%02d", number);
        if (!s.empty()) s += '+';
        s += nn;
    }
    return s;
}
