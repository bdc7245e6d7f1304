// Goldens — golden frames named, compared in the show's child and checked in the test.
#include "Goldens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "ShowRunner.h"

// Example: scene 3, frame 120, with the music gives "scene03-00120-music". Frames above 99999
// simply widen the number.
std::string GoldenName(const Golden& g)
{
    char name[64];
    std::snprintf(name, sizeof name, "scene%02d-%05ld%s", g.scene, g.frame, g.music ? "-music" : "");
    return name;
}

bool IsGoldenFrame(const std::vector<Golden>& goldens, long frame, bool music)
{
    for (const Golden& g : goldens)
        if (g.frame == frame && g.music == music) return true;
    return false;
}

void CompareGoldensAt(const std::vector<Golden>& goldens, long frame, bool music, int width, int height)
{
    // Each golden of this frame and run adds its own report line: "g <name> ok", or "g <name>"
    // followed by what differs.
    for (const Golden& g : goldens) {
        if (g.frame != frame || g.music != music) continue;
        const std::string name = GoldenName(g);
        const std::string verdict = CompareWithGolden(name, width, height, ReadFrame(width, height));
        Report("g " + name + " " + (verdict.empty() ? "ok" : verdict));
    }
}

void ExpectGoldens(const std::string& report, const std::vector<Golden>& goldens, bool music)
{
    // The verdict is the rest of the line with its leading spaces removed. A later line for the
    // same name replaces an earlier one.
    std::map<std::string, std::string> verdicts;  // name -> "ok" or what differs
    ReadReport(report, [&](const std::string& tag, std::istringstream& fields) {
        if (tag != "g") return;
        std::string name, verdict;
        fields >> name;
        std::getline(fields, verdict);
        const size_t start = verdict.find_first_not_of(' ');
        verdicts[name] = start == std::string::npos ? "" : verdict.substr(start);
    });
    for (const Golden& g : goldens) {
        if (g.music != music) continue;
        const std::string name = GoldenName(g);
        auto it = verdicts.find(name);
        // ASSERT ends the check at the first golden that was never rendered. Goldens from the
        // other kind of run are skipped.
        ASSERT_NE(it, verdicts.end()) << name << " not rendered";
        EXPECT_EQ(it->second, "ok") << name;
    }
}
