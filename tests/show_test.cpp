// The show's flow headless: step lengths, the camera at each step's ends, stopping with Escape.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "DemoState.h"
#include "Show.h"
#include "ShowRunner.h"
#include "Unit2.h"

using namespace platform;

namespace {

// The camera after the first and after the last frame of each step.
struct CameraSwing {
    double first;
    double last;
};

struct PlayedStep {
    long firstFrame = 0;
    std::vector<double> cameras;  // cameraTargetX after each of its frames
};

// One line per show frame (frame, step and camera after the frame was drawn) and one per Done.
struct Played {
    std::map<int, PlayedStep> steps;
    std::vector<int> done;
};

Played ReadReport(const std::string& report)
{
    Played played;
    std::istringstream in(report);
    std::string tag;
    while (in >> tag) {
        if (tag == "f") {
            long frame;
            int step;
            double camera;
            in >> frame >> step >> camera;
            PlayedStep& s = played.steps[step];
            if (s.cameras.empty()) s.firstFrame = frame;
            s.cameras.push_back(camera);
        } else if (tag == "d") {
            int step;
            in >> step;
            played.done.push_back(step);
        }
    }
    return played;
}

TEST(Show, EveryStepPlaysItsFramesAndSwingsTheCamera)
{
    ShowRun run;
    run.drawFrame = [](long) { return false; };  // numbers only
    run.onFrame = [](long frame) {
        std::ostringstream line;
        line.precision(17);
        line << "f " << frame << " " << sequencerStep << " " << cameraTargetX;
        Report(line.str());
    };
    run.onStepDone = [](int step) { Report("d " + std::to_string(step)); };
    ShowResult result = RunShow(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    const CameraSwing expected[showStepCount] = {
        {0, 0},     {127, -128}, {127, -64}, {127, -64}, {127, -128}, {0, 0},      {127, -64},
        {127, -64}, {127, -64},  {127, -64}, {127, -64}, {127, -128}, {127, -64}, {127, -128},
    };
    const Played played = ReadReport(result.report);
    long total = 0;
    for (int s = 1; s <= showStepCount; ++s) {
        ASSERT_EQ(played.steps.count(s), 1u) << "step " << s << " played no frame";
        const PlayedStep& step = played.steps.at(s);
        EXPECT_EQ(step.firstFrame, stepFirstFrame(s)) << "step " << s;
        ASSERT_EQ(long(step.cameras.size()), stepFrameCount(s)) << "step " << s;
        EXPECT_EQ(step.cameras.front(), expected[s - 1].first) << "step " << s;
        EXPECT_EQ(step.cameras.back(), expected[s - 1].last) << "step " << s;
        total += long(step.cameras.size());
    }
    EXPECT_EQ(total, showFrameCount);
    // Every step ended and its Done ran, once each, in order.
    std::vector<int> inOrder;
    for (int s = 1; s <= showStepCount; ++s) inOrder.push_back(s);
    EXPECT_EQ(played.done, inOrder);
}

TEST(Show, EscapeDuringAStepClosesWithinOneWaitTurnWithoutItsDone)
{
    // Escape after the 10th frame of step 3: no further frame, and step 3's Done never runs.
    const long stopAt = stepFirstFrame(3) + 9;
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
