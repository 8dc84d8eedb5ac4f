// The hand controller on a grab scene: controller input to the published amounts and the animator's
// "Flex" and finger layers, smoothing, the pose while holding (with and without a grab point), and
// a missing or sideless grabber.

#include "grab/GrabPoint.h"
#include "hands/HandController.h"
#include "input/InputBridge.h"
#include "platform/anim/AnimModelFile.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/scene/Transform.h"
#include "tests/grab/GrabRig.h"

#include <gtest/gtest.h>

using eng::Vec3;
using Orvo::HandPoseId;
using testing_support::GrabRig;

namespace {

// Layer indices in the hand model's animator. They have to agree with the layers the hand
// controller writes, or the weight checks would read the wrong finger.
constexpr int kThumbLayer = 1;
constexpr int kIndexLayer = 2;

// The right hand of a grab scene with a hand model below it and a HandController on it.
struct HandRig {
    // The model and its animator are created before the HandController is added to the controller
    // object above them. No animator is assigned to the hand here, so the component has to find
    // the one below it by itself.
    HandRig() {
        eng::Transform& controller = *grab.right.controller;
        eng::GameObject& model = grab.scene->CreateObject("RightHandModel", &controller);
        animator = &model.AddComponent<eng::Animator>();
        animator->Model = eng::AnimModelFile::Get(store, "RightHand");
        hand = &controller.GetGameObject().AddComponent<Orvo::HandController>();
        // With frames of 0.02 s the factor is 0.02 x 1000 = 20, far beyond the whole way, so the
        // animator reaches its targets within one frame.
        hand->HandAnimationSpeed = 1000.0f;  // no smoothing unless a test asks for it
    }
    // Sets the simulated device only. The amounts and the animator change at the next step, when
    // the input is read.
    void Sensors(float grip, float trigger, bool fingerOnTrigger, bool thumbDown) {
        grab.SetGrip(grab.right, grip);
        grab.SetTrigger(grab.right, trigger);
        grab.right.device->SetFeature(eng::XRFeature::IndexTouch, fingerOnTrigger ? 1.0f : 0.0f);
        grab.right.device->SetFeature(eng::XRFeature::ThumbTouch, thumbDown ? 1.0f : 0.0f);
    }
    // Declared before the rig so that it is destroyed after it: the animator in the rig's scene
    // uses a model obtained from this store.
    eng::ResourceStore store{eng::ResourceStore::DefaultAssetsRoot()};
    GrabRig grab;
    eng::Animator* animator = nullptr;
    Orvo::HandController* hand = nullptr;
};

TEST(HandController, SensorsBecomeTheAmountsAndTheAnimatorsFlexAndFingerLayers) {
    struct Case {
        const char* name;
        float trigger;
        bool fingerOnTrigger;
        bool thumbDown;
        bool indexTouch;
        Orvo::XRInputSource source;
        float point;
        float thumb;
    };
    using S = Orvo::XRInputSource;
    // A finger resting on the trigger, or one that cannot be sensed, gives a point of half the
    // trigger's remaining travel: 0.5 when released, 0.25 at half pull, 0 at full pull. SteamVR
    // halves the resting value to 0.25. A finger sensed off a released trigger overrides this with
    // 1, but not once the trigger is fully pulled. The thumb is 1 when lifted and 0 when down.
    const Case cases[] = {
        {"released, finger off a touch trigger: points straight", 0, false, true, true, S::XRInput, 1.0f, 0},
        {"released, finger resting on a touch trigger", 0, true, true, true, S::XRInput, 0.5f, 0},
        {"released, finger resting, on SteamVR", 0, true, true, true, S::SteamVR, 0.25f, 0},
        {"released, finger off a trigger without touch", 0, false, true, false, S::XRInput, 0.5f, 0},
        {"half pulled, trigger without touch", 0.5f, false, false, false, S::XRInput, 0.25f, 1},
        {"fully pulled, finger off a touch trigger: no override", 1, false, false, true, S::XRInput, 0.0f, 1},
        {"thumb lifted", 0, true, false, false, S::XRInput, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRig rig;
        // Lets the components start before the bridge settings are written, so that nothing done
        // at start-up can replace them. The second step then reads the settings and sensors
        // together.
        rig.grab.Step();
        rig.grab.bridge->InputSource = c.source;
        rig.grab.bridge->SupportsIndexTouch = c.indexTouch;
        rig.Sensors(0.7f, c.trigger, c.fingerOnTrigger, c.thumbDown);
        rig.grab.Step();
        EXPECT_FLOAT_EQ(rig.hand->GripAmount, 0.7f);
        EXPECT_FLOAT_EQ(rig.hand->PointAmount, c.point);
        EXPECT_FLOAT_EQ(rig.hand->ThumbAmount, c.thumb);
        EXPECT_FLOAT_EQ(rig.animator->GetFloat("Flex"), 0.7f);
        EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(kThumbLayer), c.thumb);
        EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(kIndexLayer), c.point);
        EXPECT_EQ(rig.animator->GetInteger("Pose"), 0);
    }
}

TEST(HandController, TheAnimatorFollowsTheAmountsSmoothedByTheFrameTime) {
    HandRig rig;
    rig.hand->HandAnimationSpeed = 20.0f;
    rig.grab.Step();
    rig.Sensors(1.0f, 0, true, true);
    rig.grab.Step();  // 0.02 s x 20: 40 % of the way
    EXPECT_NEAR(rig.animator->GetFloat("Flex"), 0.4f, 1e-5f);
    // Another 40 % of what remains: 0.4 + 0.6 x 0.4 = 0.64.
    rig.grab.Step();
    EXPECT_NEAR(rig.animator->GetFloat("Flex"), 0.64f, 1e-5f);
    // The 50 ms follow from the speed set above, 0.05 x 20 = 1, and would shift with another
    // speed.
    rig.grab.scene->Step(0.05f);  // a frame of 50 ms or longer reaches the target at once
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Flex"), 1.0f);
}

// A disabled grabber counts as none. The published amounts drop to zero at once, while the
// animator is left alone and keeps its Flex of 0.8, so the two disagree until a grabber is found
// again.
TEST(HandController, WithoutAUsableGrabberTheAmountsReadZeroAndTheHandStaysAsItWas) {
    HandRig rig;
    rig.grab.Step();
    rig.Sensors(0.8f, 0, false, false);
    rig.grab.Step();
    ASSERT_FLOAT_EQ(rig.animator->GetFloat("Flex"), 0.8f);
    rig.grab.right.grabber->SetEnabled(false);
    rig.grab.Step();
    EXPECT_EQ(rig.hand->GripAmount, 0.0f);
    EXPECT_EQ(rig.hand->PointAmount, 0.0f);
    EXPECT_EQ(rig.hand->ThumbAmount, 0.0f);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Flex"), 0.8f) << "no animation update this frame";
    rig.grab.right.grabber->SetEnabled(true);
    rig.grab.Step(2);
    EXPECT_FLOAT_EQ(rig.hand->GripAmount, 0.8f) << "the grabber is found again";
}

// Unlike a missing grabber, one without a side leaves the amounts standing. The new sensor values
// are ignored, and Flex goes on from 0.4 to 0.64 towards the old grip of 1. A frozen animator
// would stay at 0.4, and one following the new grip of 0 would fall to 0.24.
TEST(HandController, AGrabberOfNoSideKeepsTheLastAmountsAndStillAnimates) {
    HandRig rig;
    rig.hand->HandAnimationSpeed = 20.0f;
    rig.grab.Step();
    rig.Sensors(1.0f, 0, true, true);
    rig.grab.Step();
    rig.grab.right.grabber->HandSide = Orvo::ControllerHand::None;
    rig.Sensors(0.0f, 1, false, false);
    rig.grab.Step();
    EXPECT_FLOAT_EQ(rig.hand->GripAmount, 1.0f);
    EXPECT_NEAR(rig.animator->GetFloat("Flex"), 0.64f, 1e-5f);
}

TEST(HandController, HeldWithoutAGrabPointTheHandTakesTheObjectsPoseAsAFistUntilReleased) {
    HandRig rig;
    Orvo::Grabbable& gun = rig.grab.AddCube("Pistol", rig.grab.right.controller->GetPosition(),
                                            [](eng::GameObject&, Orvo::Grabbable& g) { g.CustomHandPose = HandPoseId::PistolGrip; });
    rig.grab.Step();
    // The thumb is lifted and the finger rests on a released trigger, which in an empty hand would
    // give 1 and 0.5. The zeros checked below therefore come from the hold and not from the
    // sensors.
    rig.Sensors(1.0f, 0, true, false);
    rig.grab.Step(2);
    ASSERT_EQ(rig.grab.right.grabber->HeldGrabbable, &gun);
    EXPECT_EQ(rig.animator->GetInteger("Pose"), 50);
    EXPECT_EQ(rig.hand->PoseId, 50);
    EXPECT_EQ(rig.animator->GetLayerWeight(kThumbLayer), 0.0f);
    EXPECT_EQ(rig.animator->GetLayerWeight(kIndexLayer), 0.0f);
    EXPECT_EQ(rig.hand->GripAmount, 1.0f);
    EXPECT_EQ(rig.hand->PointAmount, 0.0f);
    EXPECT_EQ(rig.hand->ThumbAmount, 0.0f);
    // Nothing but the grip changes, so the thumb's return to 1 comes from letting go.
    rig.Sensors(0.0f, 0, true, false);
    rig.grab.Step(2);
    ASSERT_FALSE(rig.grab.right.grabber->HoldingItem());
    EXPECT_EQ(rig.animator->GetInteger("Pose"), 0);
    EXPECT_EQ(rig.hand->ThumbAmount, 1.0f) << "the sensors drive the fingers again";
}

TEST(HandController, HeldAtAGrabPointTheFingersMoveWithinThePointsBlendLimits) {
    struct Case {
        const char* name;
        float indexMin, indexMax, thumbMin, thumbMax;
        float trigger;
        bool thumbDown;
        float index, thumb;
    };
    // The expected weight is min + (max - min) x amount. With the finger resting on a released
    // trigger the point is 0.5, so bounds of 0.2 and 0.6 give 0.4; a full pull makes it 0 and
    // leaves 0.2. A lifted thumb counts as 1 and reaches 0.9, a lowered one stays at 0.3. Equal
    // bounds pin the finger.
    const Case cases[] = {
        {"index bounds zero: the index stays curled", 0, 0, 0, 1, 0, false, 0, 1},
        {"trigger released within index bounds", 0.2f, 0.6f, 0, 0, 0, true, 0.2f + 0.4f * 0.5f, 0},
        {"trigger pulled: the index at its minimum", 0.2f, 0.6f, 0, 0, 1, true, 0.2f, 0},
        {"thumb lifted: the thumb at its maximum", 0, 0, 0.3f, 0.9f, 1, false, 0, 0.9f},
        {"thumb down: the thumb at its minimum", 0, 0, 0.3f, 0.9f, 1, true, 0, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRig rig;
        // The point is set up inside the callback as a child of the ball and added to its grab
        // points before the scene steps, so the grab that follows can pick it.
        rig.grab.AddCube("Ball", rig.grab.right.controller->GetPosition(), [&](eng::GameObject& go, Orvo::Grabbable& g) {
            eng::GameObject& point = rig.grab.scene->CreateObject("GrabPoint", &go.GetTransform());
            auto& grabPoint = point.AddComponent<Orvo::GrabPoint>();
            grabPoint.HandPose = HandPoseId::PingPongBall;
            grabPoint.IndexBlendMin = c.indexMin;
            grabPoint.IndexBlendMax = c.indexMax;
            grabPoint.ThumbBlendMin = c.thumbMin;
            grabPoint.ThumbBlendMax = c.thumbMax;
            g.GrabPoints.emplace_back(&point.GetTransform());
        });
        rig.grab.Step();
        rig.Sensors(1.0f, c.trigger, true, c.thumbDown);
        rig.grab.Step(2);
        ASSERT_TRUE(rig.grab.right.grabber->HoldingItem());
        EXPECT_EQ(rig.animator->GetInteger("Pose"), static_cast<int>(HandPoseId::PingPongBall));
        EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(kIndexLayer), c.index);
        EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(kThumbLayer), c.thumb);
        EXPECT_FLOAT_EQ(rig.hand->GripAmount, 1.0f) << "the amounts keep following the sensors";
    }
}

TEST(HandController, AtCreationTheHandMovesBelowItsAnchorAtItsOriginOrWhereItWas) {
    struct Case {
        bool reset;
        Vec3 localPosition;
    };
    // The anchor is not rotated, so the kept local position is the plain difference of the world
    // positions: (0, 1.5, 0) - (1, 1, 0) = (-1, 0.5, 0). With the reset, both that offset and the
    // 90 degree turn are dropped.
    const Case cases[] = {{true, {0, 0, 0}}, {false, {-1.0f, 0.5f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reset);
        eng::Scene scene("anchor");
        eng::Transform& anchor = scene.CreateObject("RightHandAnchor").GetTransform();
        anchor.SetPosition({1, 1, 0});
        eng::GameObject& hand = scene.CreateObject("RightController");
        hand.GetTransform().SetPosition({0, 1.5f, 0});
        hand.GetTransform().SetEulerAngles({0, 90, 0});
        // The anchor and the reset choice must be set before activation, because the move happens
        // then: the checks follow SetActive(true) without a single scene step.
        hand.SetActive(false);
        auto& controller = hand.AddComponent<Orvo::HandController>();
        controller.HandAnchor = &anchor;
        controller.ResetHandAnchorPosition = c.reset;
        hand.SetActive(true);
        EXPECT_EQ(hand.GetTransform().GetParent(), &anchor);
        EXPECT_LT(Vec3::Distance(hand.GetTransform().GetLocalPosition(), c.localPosition), 1e-5f);
        EXPECT_LT(eng::Quat::Angle(hand.GetTransform().GetRotation(), c.reset ? eng::Quat::Identity() : eng::Quat::Euler({0, 90, 0})), 0.01f);
    }
}

} // namespace
