// The bridge's look-ups, its singleton rules and its OnInputsUpdated event.

#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Orvo::ControllerBinding;
using Orvo::InputAxis;
using Orvo::InputBridge;
using eng::XRFeature;
using testing_support::InputRig;
using testing_support::InputRigOptions;

// Exercises the bridge as other code sees it: values looked up by enum, one instance reached
// through a static call, and a static event raised after polling. The look-up tests write the
// public fields directly and never step the scene, so no poll can overwrite them. The instance and
// the event outlive a single scene, which is why the tests let scenes end in a set order and
// remove their handlers by token. The last two tests use an event object of their own, apart from
// the bridge.
TEST(BridgeLookups, EveryControllerBindingAnswersItsOwnField) {
    struct Case {
        ControllerBinding binding;
        // Pointers to members let one loop drive fields of two types. Each row sets exactly one of
        // the two and leaves the other null.
        bool InputBridge::*flag;   // set this field to true...
        float InputBridge::*pull;  // ...or this one to 0.5
    };
    const Case cases[] = {
        {ControllerBinding::AButton, &InputBridge::AButton, nullptr},
        {ControllerBinding::AButtonDown, &InputBridge::AButtonDown, nullptr},
        {ControllerBinding::BButton, &InputBridge::BButton, nullptr},
        {ControllerBinding::BButtonDown, &InputBridge::BButtonDown, nullptr},
        {ControllerBinding::XButton, &InputBridge::XButton, nullptr},
        {ControllerBinding::XButtonDown, &InputBridge::XButtonDown, nullptr},
        {ControllerBinding::YButton, &InputBridge::YButton, nullptr},
        {ControllerBinding::YButtonDown, &InputBridge::YButtonDown, nullptr},
        {ControllerBinding::LeftTrigger, nullptr, &InputBridge::LeftTrigger},
        {ControllerBinding::LeftTriggerDown, &InputBridge::LeftTriggerDown, nullptr},
        {ControllerBinding::LeftGrip, nullptr, &InputBridge::LeftGrip},
        {ControllerBinding::LeftGripDown, &InputBridge::LeftGripDown, nullptr},
        {ControllerBinding::LeftThumbstick, &InputBridge::LeftThumbstick, nullptr},
        {ControllerBinding::LeftThumbstickDown, &InputBridge::LeftThumbstickDown, nullptr},
        {ControllerBinding::RightTrigger, nullptr, &InputBridge::RightTrigger},
        {ControllerBinding::RightTriggerDown, &InputBridge::RightTriggerDown, nullptr},
        {ControllerBinding::RightGrip, nullptr, &InputBridge::RightGrip},
        {ControllerBinding::RightGripDown, &InputBridge::RightGripDown, nullptr},
        {ControllerBinding::RightThumbstick, &InputBridge::RightThumbstick, nullptr},
        {ControllerBinding::RightThumbstickDown, &InputBridge::RightThumbstickDown, nullptr},
        {ControllerBinding::StartButton, &InputBridge::StartButton, nullptr},
        {ControllerBinding::StartButtonDown, &InputBridge::StartButtonDown, nullptr},
        {ControllerBinding::BackButton, &InputBridge::BackButton, nullptr},
        {ControllerBinding::BackButtonDown, &InputBridge::BackButtonDown, nullptr},
    };
    eng::Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.binding));
        auto& go = scene.CreateObject("Input");
        InputBridge& bridge = go.AddComponent<InputBridge>();
        if (c.flag) bridge.*c.flag = true;
        // Triggers and grips are analogue, while the look-up answers yes or no; a half pull of 0.5
        // has to count as pressed.
        if (c.pull) bridge.*c.pull = 0.5f;
        // Checks every binding against the one field that was set, 24 by 24 in all, so two
        // bindings wired to the same field, or swapped, are caught as well as a missing one.
        for (const Case& other : cases) {
            EXPECT_EQ(bridge.GetControllerBindingValue(other.binding), other.binding == c.binding)
                << static_cast<int>(other.binding);
        }
        EXPECT_FALSE(bridge.GetControllerBindingValue(ControllerBinding::None));
        // A number outside the enum must fall through to false, just as None does.
        EXPECT_FALSE(bridge.GetControllerBindingValue(static_cast<ControllerBinding>(99)));
        // Destroyed at once, so the next round's bridge is not a second one in the scene, and it
        // starts with fresh fields.
        scene.DestroyImmediate(&go);
    }
}

TEST(BridgeLookups, EveryInputAxisAnswersItsOwnField) {
    eng::Scene scene;
    InputBridge& bridge = scene.CreateObject("Input").AddComponent<InputBridge>();
    // Eight different numbers, so a wrong hand, a wrong control or swapped x and y each give a
    // visible mismatch.
    bridge.LeftThumbstickAxis = {0.1f, 0.2f};
    bridge.LeftTouchPadAxis = {0.3f, 0.4f};
    bridge.RightThumbstickAxis = {0.5f, 0.6f};
    bridge.RightTouchPadAxis = {0.7f, 0.8f};
    const std::pair<InputAxis, eng::Vec2> cases[] = {
        {InputAxis::LeftThumbStickAxis, {0.1f, 0.2f}},
        {InputAxis::LeftTouchPadAxis, {0.3f, 0.4f}},
        {InputAxis::RightThumbStickAxis, {0.5f, 0.6f}},
        {InputAxis::RightTouchPadAxis, {0.7f, 0.8f}},
        {InputAxis::None, {0.0f, 0.0f}},
        {static_cast<InputAxis>(99), {0.0f, 0.0f}},
    };
    for (const auto& [axis, expected] : cases) EXPECT_EQ(bridge.GetInputAxisValue(axis), expected) << static_cast<int>(axis);
}

TEST(BridgeSingleton, ASecondBridgeRemovesItselfAndNeverPolls) {
    InputRig rig;
    // A Ref can be tested after its target is destroyed, where a plain pointer would dangle. It is
    // read as false once the step has removed the second bridge.
    eng::Ref<InputBridge> second = &rig.scene.CreateObject("Second").AddComponent<InputBridge>();
    EXPECT_EQ(InputBridge::Instance(), rig.bridge);
    int polls = 0;
    // Counts raises of the shared event. Had both bridges polled in the one step, this would reach
    // 2.
    auto token = InputBridge::OnInputsUpdated.Add([&] { ++polls; });
    rig.right->SetFeature(XRFeature::PrimaryButton, true);
    rig.Step();
    // The event is static and the handler refers to a local variable, so it must be removed before
    // the test returns.
    InputBridge::OnInputsUpdated.Remove(token);
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(rig.bridge->AButton);
    EXPECT_FALSE(second);
    EXPECT_EQ(rig.scene.FindObjectsOfType<InputBridge>().size(), 1u);
    EXPECT_EQ(InputBridge::Instance(), rig.bridge);
}

// Each block has its own scene, destroyed at the closing brace, so the next one starts with the
// earlier bridge gone. The last block depends on this: the static record must not keep pointing at
// a bridge from a scene that has ended.
TEST(BridgeSingleton, InstanceFindsOrCreatesTheSceneBridge) {
    {
        SCOPED_TRACE("none in the scene: made on an object of its own");
        eng::Scene scene;
        InputBridge* bridge = InputBridge::Instance();
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->GetGameObject().GetName(), "InputBridge");
        EXPECT_EQ(&bridge->GetScene(), &scene);
        EXPECT_EQ(InputBridge::Instance(), bridge);
    }
    {
        SCOPED_TRACE("one not yet awoken: found and kept");
        eng::Scene scene;
        InputBridge* made = nullptr;
        {
            // While this scope is open the bridge has not awoken and so cannot have recorded
            // itself; Instance has to find it by searching the scene.
            eng::Scene::ConstructionScope building(scene);
            made = &scene.CreateObject("Rig").AddComponent<InputBridge>();
            EXPECT_EQ(InputBridge::Instance(), made);
        }
        scene.Step(InputRig::FrameSeconds);
        EXPECT_EQ(InputBridge::Instance(), made);
        // An object of this name is what Instance makes when it finds nothing, so its absence
        // proves that no extra bridge was created.
        EXPECT_EQ(scene.Find("InputBridge"), nullptr);
        EXPECT_TRUE(made->IsActiveAndEnabled());
    }
    {
        SCOPED_TRACE("the recorded bridge is gone: a new scene gets its own");
        eng::Scene scene;
        InputBridge& bridge = scene.CreateObject("Input").AddComponent<InputBridge>();
        EXPECT_EQ(InputBridge::Instance(), &bridge);
    }
}

TEST(BridgeEvent, HandlersRunAfterTheFieldsOfTheFrameAreWritten) {
    InputRig rig;
    std::vector<float> seen;
    auto token = InputBridge::OnInputsUpdated.Add([&] {
        seen.push_back(InputBridge::Instance()->RightTrigger);
        // The write comes after the poll has filled the fields, so it lasts for the rest of the
        // frame. Written before the poll, it would be replaced by the device's value.
        InputBridge::Instance()->RightGrip = 0.25f;  // what an emulator does
    });
    rig.right->SetFeature(XRFeature::Trigger, 0.5f);
    rig.Step();
    rig.right->SetFeature(XRFeature::Trigger, 0.75f);
    rig.Step();
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(rig.bridge->RightGrip, 0.25f);

    InputBridge::OnInputsUpdated.Remove(token);
    rig.Step();
    EXPECT_EQ(seen.size(), 2u);
    // With the handler gone, the next poll overwrites the 0.25 with the real grip, which is 0.
    EXPECT_EQ(rig.bridge->RightGrip, 0.0f);
}

TEST(BridgeEvent, AHandlerRemovedDuringARaiseIsNotCalled) {
    Orvo::InputActionEvent event;
    std::vector<int> calls;
    // Declared ahead of the first handler, which captures it by reference. The real token is
    // assigned only after that handler is added, so a copy would still hold 0 and remove nothing
    // useful.
    Orvo::InputActionEvent::Token second = 0;
    event.Add([&] {
        calls.push_back(1);
        event.Remove(second);
    });
    second = event.Add([&] { calls.push_back(2); });
    event.Add([&] { calls.push_back(3); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    // The removal made during the raise is lasting: three were added and two remain.
    EXPECT_EQ(event.HandlerCount(), 2u);
    event.Remove(second);  // removing what is gone changes nothing
    EXPECT_EQ(event.HandlerCount(), 2u);
}

TEST(BridgeEvent, ConcurrentAddsAndRemovesLoseNothing) {
    Orvo::InputActionEvent event;
    constexpr int Threads = 8;
    constexpr int PerThread = 200;
    std::atomic<int> kept{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < PerThread; ++i) {
                auto token = event.Add([] {});
                // Even rounds remove what they added and odd rounds keep it, so adds and removes
                // from different threads overlap. Each thread keeps 100 of its 200.
                if (i % 2 == 0) {
                    event.Remove(token);
                } else {
                    ++kept;
                }
            }
        });
    }
    // The counts are final only after all threads have ended, and destroying a thread that is
    // still joinable would terminate the program.
    for (auto& w : workers) w.join();
    EXPECT_EQ(event.HandlerCount(), static_cast<std::size_t>(kept.load()));
    // 8 times 200 is 1600 adds, of which half, 800, must remain. This also confirms that each
    // thread ran all its rounds.
    EXPECT_EQ(kept.load(), Threads * PerThread / 2);
}
