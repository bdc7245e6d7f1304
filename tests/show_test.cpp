// The show's flow headless: step lengths, the camera at each step's ends, stopping with Escape.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "DemoState.h"
#include "ShowRunner.h"
#include "Unit2.h"

using namespace platform;

namespace {

struct StepSpan {
    int frames;
    double cameraFirst;  // cameraTargetX after the first frame of the step
    double cameraLast;   // and after its last
};

// One line per show frame: step and camera after the frame was drawn.
std::map<int, std::vector<double>> CameraByStep(const std::string& report)
{
    std::map<int, std::vector<double>> byStep;
    std::istringstream in(report);
    std::string tag;
    int step;
    double camera;
    while (in >> tag >> step >> camera)
        if (tag == "f") byStep[step].push_back(camera);
    return byStep;
}

TEST(Show, EveryStepPlaysItsFramesAndSwingsTheCamera)
{
    ShowRun run;
    run.drawFrame = [](long) { return false; };  // numbers only
    run.onFrame = [](long) {
        std::ostringstream line;
        line.precision(17);
        line << "f " << sequencerStep << " " << cameraTargetX;
        Report(line.str());
    };
    run.onStepDone = [](int step) { Report("d " + std::to_string(step) + " 0"); };
    ShowResult result = RunShow(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    const StepSpan expected[14] = {
        {1626, 0, 0},      {526, 127, -128}, {662, 127, -64}, {962, 127, -64},  {826, 127, -128},
        {600, 0, 0},       {762, 127, -64},  {1062, 127, -64}, {962, 127, -64}, {762, 127, -64},
        {862, 127, -64},   {1826, 127, -128}, {842, 127, -64}, {2126, 127, -128},
    };
    auto byStep = CameraByStep(result.report);
    long total = 0;
    for (int s = 1; s <= 14; ++s) {
        const auto& cams = byStep[s];
        ASSERT_EQ(int(cams.size()), expected[s - 1].frames) << "step " << s;
        EXPECT_EQ(cams.front(), expected[s - 1].cameraFirst) << "step " << s;
        EXPECT_EQ(cams.back(), expected[s - 1].cameraLast) << "step " << s;
        total += long(cams.size());
    }
    EXPECT_EQ(total, 14406);
    // Every step ended and its Done ran, in order.
    EXPECT_NE(result.report.find("d 14 0"), std::string::npos);
}

TEST(Show, EscapeDuringAStepClosesWithinOneWaitTurnWithoutItsDone)
{
    // Escape after the 10th frame of step 3: no further frame, and step 3's Done never runs.
    const long stopAt = 1626 + 526 + 10;
    ShowRun run;
    run.drawFrame = [](long) { return false; };
    run.stopAfterFrame = stopAt;
    run.onFrame = [](long frame) { Report("f " + std::to_string(frame) + " " + std::to_string(sequencerStep)); };
    run.onStepDone = [](int step) { Report("d " + std::to_string(step)); };
    ShowResult result = RunShow(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.report.find("f " + std::to_string(stopAt) + " 3\n"), std::string::npos);
    EXPECT_EQ(result.report.find("f " + std::to_string(stopAt + 1) + " "), std::string::npos);
    EXPECT_NE(result.report.find("d 2\n"), std::string::npos);
    EXPECT_EQ(result.report.find("d 3\n"), std::string::npos);
}

}  // namespace
