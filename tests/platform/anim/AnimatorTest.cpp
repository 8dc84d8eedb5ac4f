// The animator on bones in a real scene: clip sampling, layer blending by weight and mode, states
// chosen by parameters with cross-fades at exact times, and what it leaves alone.

#include "tests/platform/anim/AnimTestModels.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace eng;
using anim_test::AngleAboutX;
using anim_test::HoldClip;

namespace {

constexpr float kTolerance = 0.01f;  // degrees

// A two-bone model whose controller the test fills, on an animator in a scene.
struct AnimatorScene {
    Scene scene{"anim-test"};
    std::shared_ptr<AnimModel> model = anim_test::TwoBoneModel();
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    Animator* animator = nullptr;

    // Adds a layer with a single state that plays `clip`. The reference points into the
    // controller's list, and a later call may move the entries, so callers change the mask or the
    // blending in the same statement.
    AnimatorLayer& AddLayer(const std::string& name, std::shared_ptr<const AnimationClip> clip, float weight = 1.0f) {
        AnimatorLayer layer;
        layer.Name = name;
        layer.DefaultWeight = weight;
        layer.States.push_back({name, 0, 1.0f, std::move(clip), -1, {}});
        controller->Layers.push_back(layer);
        return controller->Layers.back();
    }
    // Call this once the layers are in place. The model gets the controller before the animator
    // sees the model, and the evaluation over zero time sets up the bones, so tests can use
    // GetBone without stepping the scene.
    void Start() {
        model->Controller = controller;
        GameObject& go = scene.CreateObject("Model");
        animator = &go.AddComponent<Animator>();
        animator->Model = model;
        animator->Evaluate(0.0f);
    }
    // Works after Start only, since `animator` is null until then.
    float RootAngle() const { return AngleAboutX(animator->GetBone(0)->GetLocalRotation()); }
    float TipAngle() const { return AngleAboutX(animator->GetBone(1)->GetLocalRotation()); }
};

// Keys lie at 0.5 s and 1.5 s of a 2 s clip. A time of 0.75 is a quarter of the way between them,
// which gives 22.5 of 90 degrees and the position (0.5, 0, -1). With looping, -1 s wraps to 1 s,
// the middle of the two keys.
TEST(AnimationClip, SamplesKeysLinearlyAndBySlerpHoldingTheEndsAndWrappingLoops) {
    AnimationClip clip;
    clip.Length = 2.0f;
    BoneCurve curve;
    curve.Bone = 0;
    curve.Position = {{0.5f, {0, 0, 0}}, {1.5f, {2, 0, -4}}};
    curve.Rotation = {{0.5f, Quat::Identity()}, {1.5f, Quat::AngleAxis(90, Vec3::Right())}};
    clip.Curves.push_back(curve);
    struct Case {
        float Time;
        bool Loop;
        float Degrees;
        Vec3 Position;
    };
    const Case cases[] = {
        {0.0f, false, 0.0f, {0, 0, 0}},    // before the first key: the first key holds
        {0.75f, false, 22.5f, {0.5f, 0, -1}},
        {1.0f, false, 45.0f, {1, 0, -2}},  // half way: slerp gives exactly half the angle
        {1.5f, false, 90.0f, {2, 0, -4}},
        {5.0f, false, 90.0f, {2, 0, -4}},  // clamped past the end
        {3.0f, true, 45.0f, {1, 0, -2}},   // 3 s of a 2 s loop is 1 s in
        {-1.0f, true, 45.0f, {1, 0, -2}},
    };
    for (const Case& c : cases) {
        clip.Loop = c.Loop;
        BonePose pose;
        // GetClipTime first turns the playing time into a time within the clip by wrapping or
        // holding, and Sample then looks up the keys. The pose is new for each case, so a channel
        // that Sample leaves alone shows its default.
        clip.Sample(clip.GetClipTime(c.Time), std::span<BonePose>(&pose, 1));
        EXPECT_NEAR(AngleAboutX(pose.Rotation), c.Degrees, kTolerance) << "time " << c.Time << " loop " << c.Loop;
        EXPECT_NEAR(Vec3::Distance(pose.Position, c.Position), 0.0f, 1e-5f) << "time " << c.Time;
        EXPECT_EQ(pose.Scale, Vec3::One()) << "a channel without keys is left as it was";
    }
}

TEST(Animator, BonesAreChildObjectsOfTheModelFoundByNameAndRole) {
    AnimatorScene t;
    t.AddLayer("Base", HoldClip("Hold", {0}, 0));
    t.Start();
    Transform& root = t.animator->GetTransform();
    ASSERT_EQ(t.animator->GetBoneCount(), 2);
    EXPECT_EQ(t.animator->GetBone(0)->GetParent(), &root);
    EXPECT_EQ(root.Find("Root/Tip"), t.animator->GetBone(1));
    EXPECT_EQ(t.animator->GetBoneTransform(HumanBodyBones::Hips), t.animator->GetBone(0));
    // The model gives a role to its first bone only, so asking for a role without a bone yields
    // null, as does the end marker of the enumeration.
    EXPECT_EQ(t.animator->GetBoneTransform(HumanBodyBones::Head), nullptr);
    EXPECT_EQ(t.animator->GetBoneTransform(HumanBodyBones::LastBone), nullptr);

    // A second animator on the same model object finds the same bones rather than making new ones.
    auto& again = t.animator->GetGameObject().AddComponent<Animator>();
    again.Model = t.model;
    again.Evaluate(0.0f);
    EXPECT_EQ(again.GetBone(1), t.animator->GetBone(1));
    // Tip hangs below Root, so the model object itself has one child. A second set of bones would
    // raise this count.
    EXPECT_EQ(root.GetChildCount(), 1);
}

TEST(Animator, OverrideLayersBlendByWeightWithinTheirMaskAndTheBaseLayerAlwaysCountsInFull) {
    AnimatorScene t;
    t.AddLayer("Base", HoldClip("Base", {0, 1}, 10));
    // The mask holds bone numbers, so this layer reaches Tip and leaves Root to the base layer.
    t.AddLayer("Over", HoldClip("Over", {0, 1}, 90), 0.0f).Mask = {1};
    t.Start();
    struct Case {
        float BaseWeight;
        float OverWeight;
        float Root;
        float Tip;
    };
    // The upper layer moves the pose below it towards its own by its weight: with 0.25, Tip goes
    // from 10 to 10 + 80 * 0.25 = 30. That row also has a base weight of 0 and still starts from
    // the full 10 degrees.
    const Case cases[] = {
        {1, 0, 10, 10},
        {1, 0.5f, 10, 50},   // half way from 10 to 90, on the masked bone only
        {1, 1, 10, 90},
        {0, 0.25f, 10, 30},  // a base weight of 0 changes nothing
        {1, 7, 10, 90},      // weights are clamped to 0..1
    };
    for (const Case& c : cases) {
        t.animator->SetLayerWeight(0, c.BaseWeight);
        t.animator->SetLayerWeight(1, c.OverWeight);
        t.animator->Evaluate(0.02f);
        EXPECT_NEAR(t.RootAngle(), c.Root, kTolerance) << "weights " << c.BaseWeight << ", " << c.OverWeight;
        EXPECT_NEAR(t.TipAngle(), c.Tip, kTolerance) << "weights " << c.BaseWeight << ", " << c.OverWeight;
    }
    // The last row asked for 7, and the getter reports the limited value.
    EXPECT_FLOAT_EQ(t.animator->GetLayerWeight(1), 1.0f);
    t.animator->SetLayerWeight(5, 0.5f);  // no such layer: nothing changes
    EXPECT_FLOAT_EQ(t.animator->GetLayerWeight(5), 0.0f);
}

// Both bones have no rotation in the bind pose and every clip turns about x, so the angles simply
// add up: 30 + 20 * 0.5 - 40 = 0. With the weights changed to 1 and 0, the sum is 30 + 20 = 50.
TEST(Animator, AdditiveLayersAddTheirDifferenceFromTheBindPoseScaledByWeight) {
    AnimatorScene t;
    t.AddLayer("Base", HoldClip("Base", {0, 1}, 30));
    t.AddLayer("Add", HoldClip("Add", {0}, 20), 0.5f).Blending = AnimatorLayerBlending::Additive;
    t.AddLayer("Add2", HoldClip("Add2", {0}, -40), 1.0f).Blending = AnimatorLayerBlending::Additive;
    t.Start();
    // Start has already evaluated once. The sum must be the same after a second evaluation, so the
    // additive part may not pile up from frame to frame.
    t.animator->Evaluate(0.0f);
    EXPECT_NEAR(t.RootAngle(), 30 + 10 - 40, kTolerance);
    EXPECT_NEAR(t.TipAngle(), 30, kTolerance) << "a bone the additive clips do not animate keeps the pose below";
    t.animator->SetLayerWeight(2, 0.0f);
    t.animator->SetLayerWeight(1, 1.0f);
    t.animator->Evaluate(0.0f);
    EXPECT_NEAR(t.RootAngle(), 50, kTolerance);
}

// A base layer as the hand models have it: "Pose" chooses the state, 0 blends two clips by "Flex".
struct PoseScene : AnimatorScene {
    // Fills the controller and starts the animator, so a test begins in "Free" with the hand open
    // at 0 degrees.
    PoseScene() {
        // The order matters, because the layer and its states refer to parameters by position: 0
        // is "Flex" and 1 is "Pose".
        controller->Parameters = {{"Flex", AnimatorParameterType::Float, 0.0f}, {"Pose", AnimatorParameterType::Int, 0.0f}};
        AnimatorLayer layer;
        layer.Name = "Base";
        layer.StateParameter = 1;
        layer.FadeDuration = 0.1f;
        // This state has no clip of its own. It blends the two listed clips by parameter 0, with
        // "Open" in full at 0 and "Fist" in full at 1.
        AnimatorState free{"Free", 0, 1.0f, nullptr, 0, {{HoldClip("Open", {0}, 0), 0.0f}, {HoldClip("Fist", {0}, 80), 1.0f}}};
        layer.States = {free, {"Rock", 4, 1.0f, HoldClip("Rock", {0}, -60), -1, {}}};
        controller->Layers.push_back(layer);
        Start();
    }
};

TEST(Animator, AFloatParameterBlendsBetweenClipsByThreshold) {
    PoseScene t;
    // Between the thresholds the angle follows the value, so 0.25 gives 20 of 80 degrees. Outside
    // them the nearest clip holds, yet GetFloat still returns the 3 or -1 that was set: the pose
    // is limited, not the parameter.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.25f, 20.0f}, {0.5f, 40.0f}, {1.0f, 80.0f}, {3.0f, 80.0f}, {-1.0f, 0.0f}};
    for (auto [flex, degrees] : cases) {
        t.animator->SetFloat("Flex", flex);
        t.animator->Evaluate(0.02f);
        EXPECT_NEAR(t.RootAngle(), degrees, kTolerance) << "Flex " << flex;
        EXPECT_FLOAT_EQ(t.animator->GetFloat("Flex"), flex);
    }
}

TEST(Animator, AnIntegerParameterChoosesTheStateAndTheChangeCrossFadesOverExactTimes) {
    PoseScene t;
    // With "Flex" at 1 the fade starts from 80 degrees, well apart from the -60 of "Rock". The 140
    // degrees between them are less than half a turn, so slerp takes the direct way through 0.
    t.animator->SetFloat("Flex", 1.0f);
    t.animator->Evaluate(0.02f);
    EXPECT_EQ(t.animator->GetCurrentStateName(0), "Free");
    EXPECT_NEAR(t.RootAngle(), 80, kTolerance);

    t.animator->SetInteger("Pose", 4);
    EXPECT_EQ(t.animator->GetInteger("Pose"), 4);
    t.animator->Evaluate(0.02f);  // the frame of the change still shows where the fade starts
    // The current state is already the new one when the fade begins, even though the pose still
    // shows the old one.
    EXPECT_EQ(t.animator->GetCurrentStateName(0), "Rock");
    EXPECT_NEAR(t.RootAngle(), 80, kTolerance);
    t.animator->Evaluate(0.025f);  // a quarter of the 0.1 s fade: from 80 towards -60 by slerp
    EXPECT_NEAR(t.RootAngle(), 80 - 140 * 0.25f, kTolerance);
    t.animator->Evaluate(0.025f);
    EXPECT_NEAR(t.RootAngle(), 10, kTolerance);
    t.animator->Evaluate(0.05f);
    EXPECT_NEAR(t.RootAngle(), -60, kTolerance);

    // A value no state carries plays the first state.
    t.animator->SetInteger("Pose", 33);
    // The evaluation over zero time only notices the change. The next one then spends the full 0.1
    // s on the fade and arrives at 80 degrees.
    t.animator->Evaluate(0.0f);
    t.animator->Evaluate(0.1f);
    EXPECT_EQ(t.animator->GetCurrentStateName(0), "Free");
    EXPECT_NEAR(t.RootAngle(), 80, kTolerance);
}

// A second change in the middle of a fade starts from the blended pose. That is -30 degrees here,
// and half of the new fade towards 0 leaves -15. Starting from the full "Rock" pose instead would
// jump to -60.
TEST(Animator, AnInterruptedFadeStartsFromWhatWasShownWithoutAJump) {
    PoseScene t;
    t.animator->Evaluate(0.0f);  // Free, open: 0
    t.animator->SetInteger("Pose", 4);
    t.animator->Evaluate(0.0f);
    t.animator->Evaluate(0.05f);  // half way to -60
    EXPECT_NEAR(t.RootAngle(), -30, kTolerance);
    t.animator->SetInteger("Pose", 0);
    t.animator->Evaluate(0.0f);
    EXPECT_NEAR(t.RootAngle(), -30, kTolerance);
    t.animator->Evaluate(0.05f);
    EXPECT_NEAR(t.RootAngle(), -15, kTolerance);
}

TEST(Animator, UnknownParametersChangeNothingAndAreReportedOncePerName) {
    // The capture is created before the animator so that it sees every message from the start.
    testing_support::LogCapture log;
    PoseScene t;
    t.animator->SetFloat("Grip", 1.0f);
    t.animator->SetFloat("Grip", 0.5f);
    // "Pose" exists, but as an integer. The float setter must refuse it and leave the value at 0,
    // or the state would change to "Rock".
    t.animator->SetFloat("Pose", 4.0f);  // an integer parameter set as a float
    t.animator->Evaluate(0.0f);
    EXPECT_EQ(log.Count("Animator on Model has no float parameter \"Grip\""), 1);
    EXPECT_EQ(log.Count("Animator on Model has no float parameter \"Pose\""), 1);
    EXPECT_EQ(t.animator->GetInteger("Pose"), 0);
    EXPECT_EQ(t.animator->GetCurrentStateName(0), "Free");
    EXPECT_FLOAT_EQ(t.animator->GetFloat("Grip"), 0.0f);
}

TEST(Animator, RunsInLateUpdateAndLeavesScalesNoClipAnimates) {
    PoseScene t;
    t.animator->SetFloat("Flex", 0.5f);
    t.animator->GetBone(0)->SetLocalScale(Vec3::Zero());  // a component hiding the bone
    // The scene's own step drives the animator here instead of a direct Evaluate, which shows that
    // it runs as part of the frame.
    t.scene.Step(0.02f);
    EXPECT_NEAR(t.RootAngle(), 40, kTolerance);
    // No clip has scale keys, so the animator must not write the bind scale back. If it did, a
    // bone hidden by another component would reappear in every frame.
    EXPECT_EQ(t.animator->GetBone(0)->GetLocalScale(), Vec3::Zero());
}

TEST(Animator, ADestroyedBoneReadsNullAndTheOthersGoOnAnimating) {
    PoseScene t;
    // Destroys the object behind Tip while the animator still knows the bone. Later evaluations
    // have to skip it, and GetBone must report null rather than a pointer to a destroyed object,
    // so TipAngle cannot be used from here on.
    t.scene.DestroyImmediate(&t.animator->GetBone(1)->GetGameObject());
    t.animator->SetFloat("Flex", 0.5f);
    t.animator->Evaluate(0.02f);
    EXPECT_EQ(t.animator->GetBone(1), nullptr);
    EXPECT_NEAR(t.RootAngle(), 40, kTolerance);
}

TEST(Animator, AModelWithoutAControllerHoldsTheBindPoseAndAMissingModelDoesNothing) {
    Scene scene("anim-test");
    auto& still = scene.CreateObject("Still").AddComponent<Animator>();
    // TwoBoneModel comes without a controller, so nothing animates the bones. They are still
    // created, and Tip keeps its bind position of 0.1 along z.
    still.Model = anim_test::TwoBoneModel();
    still.Evaluate(0.02f);
    EXPECT_FALSE(still.HasController());
    ASSERT_NE(still.GetBone(1), nullptr);
    EXPECT_EQ(still.GetBone(1)->GetLocalPosition(), Vec3(0, 0, 0.1f));

    auto& empty = scene.CreateObject("Empty").AddComponent<Animator>();
    // No model was assigned, so there are no bones or layers to work on, and the getters answer
    // with 0 or null.
    empty.Evaluate(0.02f);
    EXPECT_EQ(empty.GetBoneCount(), 0);
    EXPECT_EQ(empty.GetBoneTransform(HumanBodyBones::Hips), nullptr);
    EXPECT_EQ(empty.GetLayerCount(), 0);
}

} // namespace
