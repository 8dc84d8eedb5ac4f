// The candidate tracker's closest search, and how the grabber chooses between a near object and a
// remote pull, and runs and ends the pull.

#include "tests/grab/GrabRig.h"

#include "grab/GrabbableChild.h"
#include "grab/GrabbableEvents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::GrabRig;

namespace {

// Puts an object into the tracker's remote map as a RemoteGrabber's volume would.
void OfferRemotely(Orvo::GrabbablesInTrigger& tracker, Orvo::Grabbable& g) {
    // Goes in under the object's own collider. The tracker picks from the map when it next
    // updates, so the tests step once before reading the result.
    tracker.AddValidRemoteGrabbable(g.GetComponent<eng::Collider>(), &g);
}

Orvo::Grabbable& RemoteCube(GrabRig& rig, const std::string& name, eng::Vec3 position, float reach = 2.0f) {
    return rig.AddCube(name, position, [reach](eng::GameObject&, Orvo::Grabbable& g) {
        g.RemoteGrabbable = true;
        g.RemoteGrabDistance = reach;
    });
}

TEST(CandidateTest, TheClosestCandidateIsTheNearestObjectAndTiesGoToTheEarliestEntry) {
    GrabRig rig;
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    // Both lie 6 cm from the hand on opposite sides, so the distances tie and the order of entry
    // decides.
    Orvo::Grabbable& first = rig.AddCube("First", hand + eng::Vec3{0.06f, 0, 0});
    Orvo::Grabbable& second = rig.AddCube("Second", hand + eng::Vec3{-0.06f, 0, 0});
    rig.Step(2);
    ASSERT_EQ(rig.right.tracker->NearbyGrabbables.Size(), 2u);
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &first) << "equal distances keep the earlier entry";

    // One centimetre nearer is enough: a later entry replaces the best so far when it is strictly
    // closer. The cube is already listed, so one frame suffices where a new one gets two.
    second.GetTransform().SetPosition(hand + eng::Vec3{-0.05f, 0, 0});
    rig.Step();
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &second);
}

TEST(CandidateTest, RemoteCandidatesCountOnlyWhileNothingIsNearAndOnlyWithinTheirDistance) {
    GrabRig rig;
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    // InRange at 1.5 m is within its 2 m. TooFar at 2.5 m is within its own 3 m but farther off
    // than InRange. BeyondItsReach is the nearest at 1.2 m but allows 1 m, so distance alone would
    // pick the wrong one.
    Orvo::Grabbable& inRange = RemoteCube(rig, "InRange", hand + eng::Vec3{0, 0, 1.5f});
    Orvo::Grabbable& tooFar = RemoteCube(rig, "TooFar", hand + eng::Vec3{0, 0, 2.5f}, 3.0f);
    Orvo::Grabbable& beyondItsReach = RemoteCube(rig, "BeyondItsReach", hand + eng::Vec3{0, 0, 1.2f}, 1.0f);
    rig.Step();
    for (Orvo::Grabbable* g : {&inRange, &tooFar, &beyondItsReach}) OfferRemotely(*rig.right.tracker, *g);
    rig.Step();
    // All three stay listed; reach is applied when the closest is chosen, not when an object is
    // kept in the map.
    EXPECT_EQ(rig.right.tracker->ValidRemoteGrabbables.Size(), 3u);
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable, &inRange)
        << "1.2 m is nearer but beyond that object's 1 m reach";

    Orvo::Grabbable& near = rig.AddCube("Near", hand);
    rig.Step(2);
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &near);
    // The offers were not withdrawn; the near cube alone empties the remote choice.
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable, nullptr);

    // A near object wins: the grab takes it and starts no pull.
    EXPECT_TRUE(rig.right.grabber->TryGrab());
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &near);
    EXPECT_FALSE(rig.right.grabber->RemoteGrabbingItem());
}

TEST(CandidateTest, AnObjectWithoutRemoteGrabbingIsNeverOfferedRemotely) {
    GrabRig rig;
    Orvo::Grabbable& plain = rig.AddCube("Plain", {0.5f, 1.0f, 1.0f});
    rig.Step();
    // The flag on the object rules, not the offer: this cube never had RemoteGrabbable set, and
    // after a frame the map holds nothing.
    OfferRemotely(*rig.right.tracker, plain);
    rig.Step();
    EXPECT_TRUE(rig.right.tracker->ValidRemoteGrabbables.Empty());
}

TEST(CandidateTest, AHandleColliderMakesItsParentACandidateAndLeavingRemovesOnlyThatCollider) {
    GrabRig rig;
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    Orvo::Grabbable& rod = rig.AddCube("Rod", hand + eng::Vec3{0.0f, 0.0f, 0.08f});
    eng::GameObject& handle = rig.scene->CreateObject("Handle", &rod.GetTransform());
    handle.GetTransform().SetLocalPosition({0.0f, 0.0f, -0.05f});
    handle.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * 0.05f;
    // Links the handle's collider to the rod, so the tracker lists it as a second entry for the
    // same object.
    handle.AddComponent<Orvo::GrabbableChild>().ParentGrabbable = &rod;
    rig.Step(2);
    ASSERT_EQ(rig.right.tracker->NearbyGrabbables.Size(), 2u) << "the rod's own collider and its handle";
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &rod);

    // The rod's own collider leaves the sphere; the handle stays inside.
    handle.GetTransform().SetParent(nullptr);
    // The handle is detached first, or this move would carry it out of the sphere together with
    // the rod.
    rod.GetTransform().SetPosition(hand + eng::Vec3{0, 0, 0.5f});
    rig.Step(2);
    ASSERT_EQ(rig.right.tracker->NearbyGrabbables.Size(), 1u);
    EXPECT_EQ(rig.right.tracker->NearbyGrabbables.begin()->Collider.Get(), handle.GetComponent<eng::Collider>());
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &rod) << "the handle still stands for the rod";
}

TEST(CandidateTest, ObjectsThatCannotBeGrabbedNowAreNoCandidates) {
    struct Case {
        const char* name;
        void (*change)(Orvo::Grabbable& cube, Orvo::Grabbable& other);
    };
    const Case cases[] = {
        {"component disabled", [](Orvo::Grabbable& cube, Orvo::Grabbable&) { cube.SetEnabled(false); }},
        {"collider disabled",
         [](Orvo::Grabbable& cube, Orvo::Grabbable&) { cube.GetComponent<eng::Collider>()->SetEnabled(false); }},
        {"another object must be held first",
         [](Orvo::Grabbable& cube, Orvo::Grabbable& other) { cube.OtherGrabbableMustBeGrabbed = &other; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition());
        // Five metres off and not held: it cannot become the closest itself, and it leaves the
        // third case's condition unmet.
        Orvo::Grabbable& other = rig.AddCube("Other", {0, 0, 5});
        rig.Step(2);
        // Without this check a cube that was never a candidate would pass the test.
        ASSERT_EQ(rig.right.tracker->ClosestGrabbable, &cube);
        c.change(cube, other);
        rig.Step();
        EXPECT_EQ(rig.right.tracker->ClosestGrabbable, nullptr);
    }
}

TEST(CandidateTest, TheClosestCandidateCarriedBeyondItsBreakDistanceStopsBeingOne) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(),
                                        [](eng::GameObject&, Orvo::Grabbable& g) { g.BreakDistance = 0.05f; });
    rig.Step(2);
    ASSERT_EQ(rig.right.tracker->ClosestGrabbable, &cube);
    // Still inside the sphere (its collider overlaps it) but 0.08 m away.
    cube.GetTransform().SetPosition(rig.right.controller->GetPosition() + eng::Vec3{0.08f, 0, 0});
    rig.Step();
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, nullptr);
    // The entry is removed here, whereas a switched-off remote candidate keeps its entry and is
    // passed over.
    EXPECT_TRUE(rig.right.tracker->NearbyGrabbables.Empty()) << "forgotten until it enters again";
}

// Records the closest-candidate calls it hears, by name and overload.
class CandidateCalls : public Orvo::GrabbableEvents {
public:
    // Hand and grabber overloads get different names, since the tests check which of the two is
    // called first.
    std::vector<std::string> calls;
    void OnBecomesClosestGrabbable(Orvo::ControllerHand) override { calls.push_back("becomes(hand)"); }
    void OnBecomesClosestGrabbable(Orvo::Grabber*) override { calls.push_back("becomes(grabber)"); }
    void OnNoLongerClosestGrabbable(Orvo::ControllerHand) override { calls.push_back("nolonger(hand)"); }
    void OnNoLongerClosestGrabbable(Orvo::Grabber*) override { calls.push_back("nolonger(grabber)"); }
    void OnBecomesClosestRemoteGrabbable(Orvo::ControllerHand) override { calls.push_back("remote(hand)"); }
    void OnBecomesClosestRemoteGrabbable(Orvo::Grabber*) override { calls.push_back("remote(grabber)"); }
};

TEST(CandidateTest, TheGrabberTellsReceiversWhenTheyBecomeAndStopBeingClosestHandSideFirst) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", {0.5f, 1.0f, 1.0f});
    // Added while the hand is a metre away, so the first call is not missed.
    auto& calls = cube.GetGameObject().AddComponent<CandidateCalls>();
    rig.Step();
    rig.MoveHand(rig.right, {0.5f, 1.0f, 1.0f}, 2);
    rig.Step();
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"becomes(hand)", "becomes(grabber)"}));
    EXPECT_EQ(cube.GetClosestGrabber(), rig.right.grabber);

    rig.MoveHand(rig.right, {0.5f, 1.0f, 0.0f}, 2);
    rig.Step();
    // The whole list is compared, so a call repeated on the frames in between would fail too.
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"becomes(hand)", "becomes(grabber)", "nolonger(hand)", "nolonger(grabber)"}));
    EXPECT_EQ(cube.GetClosestGrabber(), nullptr);
}

TEST(CandidateTest, AHandThatHoldsSomethingSendsNoBecomesClosestCalls) {
    GrabRig rig;
    Orvo::Grabbable& held = rig.AddCube("Held", rig.right.controller->GetPosition());
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);  // keeps holding
    rig.right.grabber->GrabGrabbable(&held);
    Orvo::Grabbable& other = rig.AddCube("Other", rig.right.controller->GetPosition() + eng::Vec3{0.05f, 0, 0},
                                         [](eng::GameObject&, Orvo::Grabbable&) {});
    auto& calls = other.GetGameObject().AddComponent<CandidateCalls>();
    rig.Step(3);
    // The tracker goes on choosing a closest candidate while the hand is full; it is the calls to
    // the object that are held back.
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &other);
    EXPECT_TRUE(calls.calls.empty());
}

TEST(CandidateTest, APullStartsOnlyOnceAndIgnoresGrabsOfOtherObjectsWhileItRuns) {
    GrabRig rig;
    Orvo::Grabbable& far = RemoteCube(rig, "Far", {0.5f, 1.0f, 1.5f});
    Orvo::Grabbable& other = rig.AddCube("Other", {0, 0, 5});
    rig.Step();
    OfferRemotely(*rig.right.tracker, far);
    rig.Step();
    ASSERT_EQ(rig.right.tracker->ClosestRemoteGrabbable, &far);

    // Starting a pull returns false just as a miss does; RemoteGrabbingItem tells them apart. The
    // second TryGrab below finds the pull running and takes nothing.
    EXPECT_FALSE(rig.right.grabber->TryGrab()) << "a pull is not a grab";
    EXPECT_TRUE(rig.right.grabber->RemoteGrabbingItem());
    EXPECT_TRUE(far.GetComponent<eng::Rigidbody>()->IsKinematic) << "it flies kinematically";
    EXPECT_FALSE(rig.right.grabber->TryGrab());

    rig.right.grabber->GrabGrabbable(&other);
    EXPECT_FALSE(rig.right.grabber->HoldingItem()) << "another object's grab is ignored during the pull";
    // The far cube is still on its way; a direct grab ends the pull early with the cube in the
    // hand.
    rig.right.grabber->GrabGrabbable(&far);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &far) << "the pulled object's grab completes the pull";
    EXPECT_FALSE(rig.right.grabber->RemoteGrabbingItem());
}

TEST(CandidateTest, APullThatNeverArrivesIsAbandonedAfterFiveSeconds) {
    GrabRig rig;
    Orvo::Grabbable& far = RemoteCube(rig, "Far", {0.5f, 1.0f, 1.5f});
    rig.Step();
    OfferRemotely(*rig.right.tracker, far);
    rig.SetGrip(rig.right, 1.0f);  // a pull runs while the grip is held
    // No TryGrab is needed here: with the grip closed, the grabber starts the pull by itself in
    // this frame.
    rig.Step();
    ASSERT_TRUE(rig.right.grabber->RemoteGrabbingItem());
    // Something holds it back: each frame it is put back where it started.
    const eng::Vec3 start = far.GetTransform().GetPosition();
    // 245 frames of 0.02 s are 4.9 s. The 7 frames after the loop bring it to 5.04 s, just past
    // the limit.
    for (int i = 0; i < 245; ++i) {
        // Set before each step, so the pull never gets closer and an arrival cannot end it ahead
        // of the time limit.
        far.GetComponent<eng::Rigidbody>()->MovePosition(start);
        rig.Step();
    }
    EXPECT_TRUE(rig.right.grabber->RemoteGrabbingItem()) << "4.9 s";
    EXPECT_EQ(rig.right.grabber->GetTransform().GetPosition(), eng::Vec3(0.5f, 1.0f, 0.0f));
    rig.Step(7);
    EXPECT_FALSE(rig.right.grabber->RemoteGrabbingItem());
    EXPECT_FALSE(far.GetComponent<eng::Rigidbody>()->IsKinematic) << "its kinematic flag is restored";
}

TEST(CandidateTest, APulledObjectFliesAFractionOfTheWayEachFrameAndIsHeldOnArrival) {
    GrabRig rig;
    Orvo::Grabbable& far = RemoteCube(rig, "Far", {0.5f, 1.0f, 1.5f});
    // Without its reach sphere the hand cannot take the object as a near one on the way in.
    rig.right.grabber->GetComponent<eng::Collider>()->SetEnabled(false);
    rig.Step();
    OfferRemotely(*rig.right.tracker, far);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    ASSERT_TRUE(rig.right.grabber->RemoteGrabbingItem());
    const eng::Vec3 hand = rig.right.grabber->GetTransform().GetPosition();

    // Beyond 5 cm each frame covers GrabSpeed x frame time of the remaining distance; within, 1.5 x that.
    float remaining = eng::Vec3::Distance(far.GetTransform().GetPosition(), hand);
    bool sawNearFactor = false;
    // 200 frames are 4 s, less than the five seconds after which a pull is given up, so the loop
    // ends by arrival or the checks below fail.
    for (int i = 0; i < 200 && !rig.right.grabber->HoldingItem(); ++i) {
        rig.Step();
        const float now = eng::Vec3::Distance(far.GetTransform().GetPosition(), hand);
        // On the frame of arrival the object is in the hand and no longer follows the fraction
        // rule, so it is not checked.
        if (rig.right.grabber->HoldingItem()) break;
        // 7.5 x 0.02 = 0.15, so 1 m becomes 0.85 m. Under 5 cm the factor is 0.225, and 0.04 m
        // becomes 0.031 m. The choice goes by the distance before the step.
        const float factor = 7.5f * GrabRig::FrameSeconds * (remaining < 0.05f ? 1.5f : 1.0f);
        ASSERT_NEAR(now, remaining * (1.0f - factor), 1e-3f) << "frame " << i;
        // Records that a checked frame used the higher factor; without it the test could pass with
        // that branch never reached.
        sawNearFactor = sawNearFactor || remaining < 0.05f;
        remaining = now;
    }
    EXPECT_TRUE(sawNearFactor);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &far);
    EXPECT_TRUE(far.BeingHeld());
}

} // namespace

namespace {

TEST(CandidateTest, RemovingAnObjectWithoutItsColliderTakesOnlyItsFirstEntry) {
    GrabRig rig;
    Orvo::Grabbable& rod = rig.AddCube("Rod", {0, 0, 5});
    eng::GameObject& handle = rig.scene->CreateObject("Handle", &rod.GetTransform());
    auto& handleCollider = handle.AddComponent<eng::BoxCollider>();
    // The left hand's tracker is filled by direct calls and no frame is stepped, so no overlap
    // adds or removes entries in between.
    Orvo::GrabbablesInTrigger& tracker = *rig.left.tracker;
    tracker.AddNearbyGrabbable(rod.GetComponent<eng::Collider>(), &rod);
    tracker.AddNearbyGrabbable(&handleCollider, &rod);
    tracker.AddNearbyGrabbable(&handleCollider, &rod);  // a collider is a key once
    ASSERT_EQ(tracker.NearbyGrabbables.Size(), 2u);
    // Called with the object alone, this takes the first entry listed for it, the rod's own
    // collider, so the order of the adds above matters.
    tracker.RemoveNearbyGrabbable(&rod);
    ASSERT_EQ(tracker.NearbyGrabbables.Size(), 1u);
    EXPECT_EQ(tracker.NearbyGrabbables.begin()->Collider.Get(), &handleCollider);
}

TEST(CandidateTest, ARemoteCandidateSwitchedOffStaysOfferedButIsNeverTheClosest) {
    GrabRig rig;
    Orvo::Grabbable& far = RemoteCube(rig, "Far", {0.5f, 1.0f, 1.5f});
    rig.Step();
    OfferRemotely(*rig.right.tracker, far);
    rig.Step();
    ASSERT_EQ(rig.right.tracker->ClosestRemoteGrabbable, &far);
    far.GetGameObject().SetActive(false);
    rig.Step();
    EXPECT_EQ(rig.right.tracker->ValidRemoteGrabbables.Size(), 1u);
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable, nullptr);
    // The entry outlived the switch-off, so the cube is chosen again after one frame without being
    // offered anew.
    far.GetGameObject().SetActive(true);
    rig.Step();
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable, &far);
}

} // namespace
