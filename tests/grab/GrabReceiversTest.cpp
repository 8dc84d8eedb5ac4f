// The grab event receivers on objects near two rig hands: which calls a receiver hears as hands come
// and go, hold and squeeze; the bound event lists, haptics, highlight materials and grab actions.

#include "grab/GrabAction.h"
#include "grab/GrabbableBoundEvents.h"
#include "grab/GrabbableEvents.h"
#include "grab/GrabbableHaptics.h"
#include "grab/GrabbableHighlightMaterial.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "tests/grab/RemoteReach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::AddRemoteReach;
using testing_support::GrabHand;
using testing_support::GrabRig;

namespace {

// Names follow the left or right side exactly; a value that is neither gives None, so an unset
// side shows up in a failed comparison instead of passing for a hand.
std::string HandName(Orvo::ControllerHand hand) {
    return hand == Orvo::ControllerHand::Left ? "Left" : hand == Orvo::ControllerHand::Right ? "Right" : "None";
}

// A receiver that writes down every call it hears, in order.
class CallLog : public Orvo::GrabbableEvents {
public:
    // Holds the named calls in arrival order, so a test can compare the whole sequence at once.
    // Both overloads of a closest call write here, the grabber one with a suffix, which makes
    // their relative order visible.
    std::vector<std::string> calls;
    // Kept apart from calls because a grip arrives in each held frame and would make the call
    // sequence depend on how long the hold lasts.
    std::vector<float> grips;

    void OnGrab(Orvo::Grabber*) override { calls.push_back("Grab"); }
    void OnRelease() override { calls.push_back("Release"); }
    void OnBecomesClosestGrabbable(Orvo::ControllerHand hand) override { calls.push_back("Becomes " + HandName(hand)); }
    void OnBecomesClosestGrabbable(Orvo::Grabber* g) override { calls.push_back("Becomes " + HandName(g->HandSide) + " grabber"); }
    void OnNoLongerClosestGrabbable(Orvo::ControllerHand hand) override { calls.push_back("NoLonger " + HandName(hand)); }
    void OnNoLongerClosestGrabbable(Orvo::Grabber* g) override { calls.push_back("NoLonger " + HandName(g->HandSide) + " grabber"); }
    void OnGrip(float value) override { grips.push_back(value); }
};

// Held where it is: no physics mode moves it, and it is kinematic, so nothing pushes it either.
void HeldInPlace(eng::GameObject& go, Orvo::Grabbable& g) {
    // Runs as, or inside, the configure step of AddCube, before the cube wakes. It relies on the
    // body AddCube has already added, since the pointer is used without a check.
    g.GrabPhysics = Orvo::GrabPhysics::None;
    go.GetComponent<eng::Rigidbody>()->IsKinematic = true;
}

// A plain material of one colour.
std::shared_ptr<eng::Material> Paint(eng::Color color) {
    // Each call makes a separate material, so the highlight test can tell its two apart by
    // pointer, whatever their colours.
    auto material = std::make_shared<eng::Material>(eng::Shaders::UnlitColor);
    material->SetColor(color);
    return material;
}

} // namespace

TEST(GrabReceivers, AReceiverAddedAfterTheObjectStartedHearsEveryCallOfTheNextHold) {
    GrabRig rig;
    GrabHand& hand = rig.right;
    Orvo::Grabbable& cube = rig.AddCube("Late", {0.5f, 1.0f, 0.6f}, HeldInPlace);
    rig.Step(2);  // the grabbable has woken and run before the receiver exists
    auto& log = cube.GetGameObject().AddComponent<CallLog>();

    // The move takes one frame with the grip still open, so the approach is announced before the
    // grab. Closing the grip first would let both fall into the same frame.
    rig.MoveHand(hand, cube.GetTransform().GetPosition(), 1);
    rig.SetGrip(hand, 0.95f);
    // The first of these frames takes the cube and already reports a grip; the second only holds.
    // That is where the two equal grip values below come from.
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    rig.SetGrip(hand, 0.0f);
    rig.Step();
    ASSERT_FALSE(cube.BeingHeld());

    // A held object is no candidate, so the hand's closest changes once it holds it.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Becomes Right", "Becomes Right grabber", "Grab", "NoLonger Right",
                                                   "NoLonger Right grabber", "Release"}));
    EXPECT_EQ(log.grips, (std::vector<float>{0.95f, 0.95f}));  // once in each of the two held frames
}

TEST(GrabReceivers, AHoldingHandSendsNoBecomesClosestCallsButStillSendsNoLongerClosest) {
    GrabRig rig;
    GrabHand& hand = rig.right;
    // Held where it is while the hand goes on to another object.
    Orvo::Grabbable& held = rig.AddCube("Held", hand.controller->GetPosition(), HeldInPlace);
    CallLog* log = nullptr;
    rig.AddCube("Other", {0.5f, 1.0f, 0.6f}, [&log](eng::GameObject& go, Orvo::Grabbable&) { log = &go.AddComponent<CallLog>(); });
    // The grip closes before the first frame, so the hand takes the object lying at its own
    // position straight away and is full before it travels.
    rig.SetGrip(hand, 1.0f);
    rig.Step();
    ASSERT_EQ(hand.grabber->HeldGrabbable.Get(), &held);

    rig.MoveHand(hand, {0.5f, 1.0f, 0.6f}, 1);
    // With the frame spent moving, the full hand stays four frames within reach of the other
    // object, long enough for a late or repeated call to show.
    rig.Step(3);
    // The streamed front() is evaluated only when the check fails, which means the list has an
    // entry, so it does not read an empty vector.
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();

    // The hand ends 0.6 m past the object, outside the 0.1 m reach. The leaving calls come
    // although no arrival was announced, so a receiver can't count on the two being paired.
    rig.MoveHand(hand, {0.5f, 1.0f, 1.2f}, 1);
    rig.Step();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"NoLonger Right", "NoLonger Right grabber"}));

    // An empty hand coming near is announced, hand side first.
    log->calls.clear();
    rig.MoveHand(rig.left, {0.5f, 1.0f, 0.6f}, 1);
    rig.Step();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Becomes Left", "Becomes Left grabber"}));
}

TEST(GrabReceivers, AnObjectHeldInBothHandsHearsEachHandsGripEveryFrame) {
    GrabRig rig;
    CallLog* log = nullptr;
    Orvo::Grabbable& both = rig.AddCube("Both", {0.0f, 1.0f, 0.0f}, [&log](eng::GameObject& go, Orvo::Grabbable& g) {
        log = &go.AddComponent<CallLog>();
        HeldInPlace(go, g);
        // Lets the second hand take hold while the first keeps its own; both assertions on
        // HeldGrabbable below depend on it.
        g.SecondaryGrabBehavior = Orvo::OtherGrabBehavior::DualGrab;
    });
    // The cube reaches 0.05 m to each side, so hands at 0.06 m sit 0.01 m off its faces, well
    // within the 0.1 m trigger spheres.
    rig.MoveHand(rig.left, {-0.06f, 1.0f, 0.0f}, 1);
    rig.MoveHand(rig.right, {0.06f, 1.0f, 0.0f}, 1);
    // The grips close in separate frames to fix the order of the holders: left first, then right.
    // Their values differ, so 0.95 and 1.0 also tell which hand a grip came from.
    rig.SetGrip(rig.left, 0.95f);
    rig.Step();
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    ASSERT_EQ(rig.left.grabber->HeldGrabbable.Get(), &both);
    ASSERT_EQ(rig.right.grabber->HeldGrabbable.Get(), &both);

    for (int frame = 0; frame < 3; ++frame) {
        // Cleared before each frame, so a call missed in one frame can't be made up for by an
        // extra one in another.
        log->grips.clear();
        rig.Step();
        // Once per holding hand, in the order they took hold, each with its own grip.
        EXPECT_EQ(log->grips, (std::vector<float>{0.95f, 1.0f}));
    }
}

TEST(GrabbableBoundEvents, EachListFiresOncePerChangeWithTheValuesOfTheCall) {
    GrabRig rig;
    Orvo::GrabbableBoundEvents* bound = nullptr;
    AddRemoteReach(rig, rig.right);
    rig.AddCube("Target", {0.5f, 1.0f, 0.6f}, [&bound](eng::GameObject& go, Orvo::Grabbable& g) {
        bound = &go.AddComponent<Orvo::GrabbableBoundEvents>();
        HeldInPlace(go, g);
        g.RemoteGrabbable = true;
    });
    int becomes = 0, noLonger = 0, becomesRemote = 0, noLongerRemote = 0, released = 0;
    std::vector<Orvo::Grabber*> grabbedBy;
    std::vector<float> grips;
    // The listeners are added before the target's first frame, so the counts start from its first
    // change.
    bound->onBecomesClosestGrabbable.AddListener([&] { ++becomes; });
    bound->onNoLongerClosestGrabbable.AddListener([&] { ++noLonger; });
    bound->onBecomesClosestRemoteGrabbable.AddListener([&] { ++becomesRemote; });
    bound->onNoLongerClosestRemoteGrabbable.AddListener([&] { ++noLongerRemote; });
    bound->onGrab.AddListener([&](Orvo::Grabber* g) { grabbedBy.push_back(g); });
    bound->onRelease.AddListener([&] { ++released; });
    bound->onGrip.AddListener([&](float v) { grips.push_back(v); });

    // The right hand's remote volume points at it from 0.6 m: a remote candidate, once.
    rig.Step(3);
    // Three frames near an unchanged candidate still count one: the list fires on the change, not
    // for each frame the state lasts.
    EXPECT_EQ(becomesRemote, 1);
    // Reaching it makes it the near candidate instead.
    rig.MoveHand(rig.right, {0.5f, 1.0f, 0.6f}, 1);
    rig.Step(3);
    EXPECT_EQ(noLongerRemote, 1);
    EXPECT_EQ(becomes, 1);
    // The hand goes 0.9 m past the target, far beyond its reach, which ends the near offer. Coming
    // back must then count as a new change, taking becomes from 1 to 2.
    rig.MoveHand(rig.right, {0.5f, 1.0f, 1.5f}, 1);
    rig.Step(2);
    EXPECT_EQ(noLonger, 1);
    rig.MoveHand(rig.right, {0.5f, 1.0f, 0.6f}, 1);
    rig.Step();
    EXPECT_EQ(becomes, 2);

    rig.SetGrip(rig.right, 0.92f);
    rig.Step();
    // Comparing the whole list checks both that there was a single grab and that the listener
    // received the grabber that made it.
    ASSERT_EQ(grabbedBy, (std::vector<Orvo::Grabber*>{rig.right.grabber}));
    rig.Step();
    ASSERT_FALSE(grips.empty());
    // Only the latest value is compared, as the number of grips depends on the frames held. Exact
    // equality is meant: the grip reaches the listener unaltered.
    EXPECT_EQ(grips.back(), 0.92f);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    EXPECT_EQ(released, 1);
}

TEST(GrabAction, AGrabFiresOnceWithin0point2SecondsAndNeverLeavesTheObjectInTheHand) {
    GrabRig rig;
    GrabHand& hand = rig.right;
    Orvo::GrabAction* action = nullptr;
    Orvo::Grabbable& bell = rig.AddCube("Bell", hand.controller->GetPosition(), [&action](eng::GameObject& go, Orvo::Grabbable&) {
        action = &go.AddComponent<Orvo::GrabAction>();
    });
    std::vector<Orvo::Grabber*> fired;
    action->OnGrabEvent.AddListener([&fired](Orvo::Grabber* g) { fired.push_back(g); });
    // One frame with the grip open lets the hand find the bell before the squeeze.
    rig.Step();

    // A squeeze of the grip: it fires and the hand stays empty.
    rig.SetGrip(hand, 1.0f);
    rig.Step();
    EXPECT_EQ(fired, (std::vector<Orvo::Grabber*>{hand.grabber}));
    EXPECT_FALSE(hand.grabber->HoldingItem());
    EXPECT_FALSE(bell.BeingHeld());

    struct Grab {
        float after;  // seconds since the grab before
        std::size_t firedSoFar;
    };
    // The 0.2 s count from the last grab that fired, not from the last attempt.
    const Grab grabs[] = {{0.1f, 1}, {0.12f, 2}, {0.16f, 2}, {0.06f, 3}, {0.1f, 3}};
    // Time since the last firing runs 0.1 (too soon), 0.22 (fires, 2), 0.16 (too soon), 0.22
    // (fires, 3), 0.1 (too soon). Were it counted from the last attempt, the second wait of 0.12 s
    // would not fire. The waits are whole numbers of 0.02 s frames.
    for (const Grab& g : grabs) {
        rig.StepSeconds(g.after);
        // Asks for the grab directly, so the waits alone set the moment of each attempt and no new
        // squeeze is needed.
        hand.grabber->GrabGrabbable(&bell);
        EXPECT_EQ(fired.size(), g.firedSoFar);
        EXPECT_FALSE(hand.grabber->HoldingItem());
        EXPECT_FALSE(bell.BeingHeld());
    }
}

TEST(GrabbableHaptics, VibratesTheHandOnApproachGrabAndTouchesWhileHeld) {
    struct Case {
        const char* what;
        bool onPickup, onRemotePickup, onGrab, onCollision;
        int approach, remote, grab, touch;  // impulses expected at each moment
    };
    const Case cases[] = {
        {"everything on", true, true, true, true, 1, 1, 1, 1},
        {"only remote pickup", false, true, false, false, 0, 1, 0, 0},
        {"only grabs and touches", false, false, true, true, 0, 0, 1, 1},
    };
    constexpr float kAmplitude = 0.4f, kDuration = 0.25f;
    const eng::HapticImpulse setting{0, kAmplitude, kDuration};
    // Differs from the 0.4 and 0.25 set on the component, so the check also shows that a touch
    // does not use those two settings.
    const eng::HapticImpulse knock{0, 0.1f, 0.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrabRig rig;
        GrabHand& hand = rig.right;
        AddRemoteReach(rig, hand);
        Orvo::Grabbable& target = rig.AddCube("Target", {0.5f, 1.0f, 1.0f}, [&c](eng::GameObject& go, Orvo::Grabbable& g) {
            HeldInPlace(go, g);
            g.RemoteGrabbable = true;
            auto& haptics = go.AddComponent<Orvo::GrabbableHaptics>();
            haptics.HapticsOnValidPickup = c.onPickup;
            haptics.HapticsOnValidRemotePickup = c.onRemotePickup;
            haptics.HapticsOnGrab = c.onGrab;
            haptics.HapticsOnCollision = c.onCollision;
            haptics.VibrateAmplitude = kAmplitude;
            haptics.VibrateDuration = kDuration;
        });
        rig.Step(2);
        // The parentheses build a list of that many equal impulses, empty for 0. The comparison
        // therefore covers count and strength, and repeats over the two frames would fail it.
        EXPECT_EQ(hand.device->GetImpulses(), std::vector<eng::HapticImpulse>(c.remote, setting));

        // Emptied before each moment, so an impulse left from the one before is not counted again.
        hand.device->ClearImpulses();
        rig.MoveHand(hand, {0.5f, 1.0f, 1.0f}, 1);
        rig.Step();
        EXPECT_EQ(hand.device->GetImpulses(), std::vector<eng::HapticImpulse>(c.approach, setting));

        hand.device->ClearImpulses();
        rig.SetGrip(hand, 1.0f);
        rig.Step();
        ASSERT_TRUE(target.BeingHeld());
        EXPECT_EQ(hand.device->GetImpulses(), std::vector<eng::HapticImpulse>(c.grab, setting));

        // A ball thrown at the held object knocks on the hand once.
        hand.device->ClearImpulses();
        eng::GameObject& ball = rig.scene->CreateObject("Ball");
        ball.GetTransform().SetPosition({0.5f, 1.3f, 1.0f});
        ball.AddComponent<eng::SphereCollider>().Radius = 0.05f;
        // The ball's centre starts at 1.3 m and touches the cube's top at 1.1 m. At 3 m/s without
        // gravity it covers 0.06 m a frame, so it lands in the fourth of the ten frames, leaving
        // time for an unwanted second knock.
        ball.AddComponent<eng::Rigidbody>().SetVelocity({0.0f, -3.0f, 0.0f});
        rig.Step(10);
        EXPECT_EQ(hand.device->GetImpulses(), std::vector<eng::HapticImpulse>(c.touch, knock));
        EXPECT_TRUE(rig.left.device->GetImpulses().empty());
    }
}

TEST(GrabbableHighlightMaterial, DrawsTheClosestCandidateWithTheHighlightUntilItIsLeftOrGrabbed) {
    struct Case {
        const char* what;
        bool onGrabbable, onRemote;
    };
    const Case cases[] = {{"both on", true, true}, {"near only", true, false}, {"remote only", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrabRig rig;
        GrabHand& hand = rig.right;
        const auto own = Paint({0.8f, 0.2f, 0.2f, 1.0f});
        const auto lit = Paint({1.0f, 0.9f, 0.4f, 1.0f});
        eng::MeshRenderer* renderer = nullptr;
        AddRemoteReach(rig, hand);
        Orvo::Grabbable& target = rig.AddCube("Target", {0.5f, 1.0f, 1.0f}, [&](eng::GameObject& go, Orvo::Grabbable& g) {
            HeldInPlace(go, g);
            g.RemoteGrabbable = true;
            renderer = &go.AddComponent<eng::MeshRenderer>();
            renderer->SetSharedMaterial(own);
            auto& highlight = go.AddComponent<Orvo::GrabbableHighlightMaterial>();
            highlight.HighlightMaterials = {lit};
            highlight.HighlightOnGrabbable = c.onGrabbable;
            highlight.HighlightOnRemoteGrabbable = c.onRemote;
        });
        // Reads the renderer afresh at each call and compares by pointer, so it tells which
        // material is in use and not merely which colour.
        const auto drawnWith = [&renderer] { return renderer->GetSharedMaterial(); };

        rig.Step(2);  // in the remote volume
        EXPECT_EQ(drawnWith(), c.onRemote ? lit : own);
        // Turning in place ends the remote offer without starting a near one, so the return to the
        // object's own material is tested by itself.
        hand.controller->SetRotation(eng::Quat::Euler(0.0f, 180.0f, 0.0f));  // the volume turns away
        rig.Step(2);
        EXPECT_EQ(drawnWith(), own);

        // Near, where no remote offer ends in the same frame.
        target.RemoteGrabbable = false;
        hand.controller->SetRotation(eng::Quat::Identity());
        rig.MoveHand(hand, {0.5f, 1.0f, 1.0f}, 1);
        rig.Step();
        EXPECT_EQ(drawnWith(), c.onGrabbable ? lit : own);
        rig.MoveHand(hand, {0.5f, 1.0f, 2.0f}, 1);
        rig.Step();
        EXPECT_EQ(drawnWith(), own);
        // The hand arrives with an open grip, so where near highlighting is on the cube is lit
        // again before the grab has to take the highlight away.
        rig.MoveHand(hand, {0.5f, 1.0f, 1.0f}, 1);
        rig.SetGrip(hand, 1.0f);
        rig.Step();
        ASSERT_TRUE(target.BeingHeld());
        EXPECT_EQ(drawnWith(), own);
    }
}
