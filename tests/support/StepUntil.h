#pragma once
// Steps a scene frame by frame until a condition holds, or fails once a frame limit is reached. Tests
// that wait for work outside the scene (a server on loopback) pause between frames so that the work
// can proceed; all others step without pausing.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>

namespace eng {
class Scene;
}

namespace testing_support {

struct StepLimits {
    float frameSeconds = 0.0f;  // game time of each frame; 0 keeps game time still
    int maxFrames = 1000;
    std::chrono::milliseconds pause{0};  // wall-clock pause after each frame

    // For waits on a server: at least ten seconds of patience, a millisecond between frames.
    static StepLimits WhileTheNetworkAnswers(float frameSeconds = 0.0f) {
        return {frameSeconds, 10000, std::chrono::milliseconds(1)};
    }
};

// Steps until done() holds (checked before each frame); `what` names it in the failure.
::testing::AssertionResult StepUntil(eng::Scene& scene, const std::function<bool()>& done, std::string_view what,
                                     const StepLimits& limits = {});

} // namespace testing_support
