/*
 * Alternates between checking the condition and stepping the scene, so a condition that already
 * holds costs no frame.
 */
#include "tests/support/StepUntil.h"

#include "platform/scene/Scene.h"

#include <thread>

namespace testing_support {

::testing::AssertionResult StepUntil(eng::Scene& scene, const std::function<bool()>& done, std::string_view what,
                                     const StepLimits& limits) {
    for (int frame = 0; !done(); ++frame) {
        // With maxFrames 3, done() is checked before each of three steps and once after the last,
        // so success on the final frame still counts.
        if (frame == limits.maxFrames) {
            return ::testing::AssertionFailure() << "gave up waiting for " << what << " after " << limits.maxFrames << " frames";
        }
        scene.Step(limits.frameSeconds);
        if (limits.pause.count() > 0 && !done()) std::this_thread::sleep_for(limits.pause);
    }
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
