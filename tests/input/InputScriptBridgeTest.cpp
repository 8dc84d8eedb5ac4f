// An input script that pulls the right trigger and presses A, played into a small scene through the
// script player exactly as `vantrel-vr --headless --script` plays it: the bridge's fields frame by frame.

#include "input/InputBridge.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/scene/Scene.h"
#include "platform/script/InputScriptPlayer.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <gtest/gtest.h>

// Plays a script file through the player and compares the bridge after every frame, so the
// script's timing, the device layer and the bridge's edges are tested together.
TEST(InputScriptBridge, RightTriggerAndAFrameByFrame) {
    std::string error;
    auto script = eng::InputScript::Load("tests/input/fixtures/right_trigger_and_a.json", error);
    // The script is dereferenced below, so the test must end here if loading failed.
    ASSERT_TRUE(script) << error;

    eng::Scene scene;
    auto xr = std::make_unique<eng::SimulatedXRBackend>();
    auto desktop = std::make_unique<eng::ScriptedDesktopInput>();
    auto& app = scene.AddSystem<eng::Application>();
    // The player gets plain pointers to both back ends, so it has to be created before they are
    // moved into their systems. After the moves `xr` and `desktop` are empty and would yield null.
    auto& player = scene.AddSystem<eng::InputScriptPlayer>(std::move(*script), xr.get(), desktop.get());
    scene.AddSystem<eng::XRSystem>(std::move(xr));
    scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    auto& bridge = scene.CreateObject("Input").AddComponent<Orvo::InputBridge>();

    struct Frame {
        float trigger;
        bool down, up, a, aDown, aUp;
    };
    // Frame 2 is neither down nor up: 0.1 is above zero but below the pull threshold. Frame 3
    // reaches 0.6 and fires the edge, and frame 4 climbs to 1.0 without a second one. A is
    // released in frame 6 while the trigger is still held, so the two controls change
    // independently.
    const Frame frames[] = {
        {0.0f, false, true, false, false, false},  // 1
        {0.1f, false, false, false, false, false}, // 2
        {0.6f, true, false, true, true, false},    // 3
        {1.0f, false, false, true, false, false},  // 4
        {1.0f, false, false, true, false, false},  // 5
        {1.0f, false, false, false, false, true},  // 6
        {0.0f, false, true, false, false, false},  // 7
        {0.0f, false, true, false, false, false},  // 8
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        scene.Step(1.0f / 72.0f);
        const Frame& f = frames[i];
        EXPECT_FLOAT_EQ(bridge.RightTrigger, f.trigger);
        EXPECT_EQ(bridge.RightTriggerDown, f.down);
        EXPECT_EQ(bridge.RightTriggerUp, f.up);
        EXPECT_EQ(bridge.AButton, f.a);
        EXPECT_EQ(bridge.AButtonDown, f.aDown);
        EXPECT_EQ(bridge.AButtonUp, f.aUp);
        EXPECT_TRUE(bridge.HMDActive);
        EXPECT_TRUE(bridge.IsOculusQuest());
        EXPECT_FALSE(app.IsQuitRequested());
    }
    // The script is still running after its eighth frame. The ninth step finishes it and requests
    // the quit, which is why the loop above expects no request in any of its frames.
    EXPECT_FALSE(player.IsFinished());
    scene.Step(1.0f / 72.0f);
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_TRUE(player.IsFinished());
}
