// Remote candidates and grab areas on two rig hands: what the remote volume offers to the hand's
// tracker, which offer becomes the closest remote candidate, and which hand an area names as free.

#include "grab/GrabberArea.h"
#include "grab/GrabbableChild.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/grab/HandsRig.h"

#include <gtest/gtest.h>

using testing_support::HandsRig;

namespace {

bool InMap(const Orvo::GrabbableMap& map, const Orvo::Grabbable& g) {
    for (const auto& entry : map) {
        if (entry.Grabbable.Get() == &g) return true;
    }
    return false;
}

} // namespace

TEST(RemoteGrabber, OffersRemoteGrabbablesAndTheClosestIsTheNearestWithinItsOwnDistance) {
    struct Case {
        const char* what;
        float distance;  // ahead of the hand, inside its remote volume
        bool remoteGrabbable;
        float remoteGrabDistance;
        bool offered, closest;
    };
    const Case cases[] = {
        {"well within reach", 1.5f, true, 2.0f, true, true},
        {"exactly at the limit", 2.0f, true, 2.0f, true, true},
        {"beyond the limit, still in the volume", 2.5f, true, 2.0f, true, false},
        {"far, with a longer reach", 4.0f, true, 4.5f, true, true},
        {"not remote-grabbable", 1.5f, false, 2.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandsRig rig;
        HandsRig::Hand& hand = rig.rightHand;
        const eng::Vec3 at = hand.Transform().GetPosition() + eng::Vec3{0.0f, 0.0f, c.distance};
        Orvo::Grabbable& far = rig.AddGrabbable("Far", at);
        far.RemoteGrabbable = c.remoteGrabbable;
        far.RemoteGrabDistance = c.remoteGrabDistance;
        rig.Step(2);
        EXPECT_EQ(InMap(hand.tracker->ValidRemoteGrabbables, far), c.offered);
        EXPECT_EQ(hand.tracker->ClosestRemoteGrabbable.Get() == &far, c.closest);
        EXPECT_EQ(rig.leftHand.tracker->ValidRemoteGrabbables.Size(), 0u);  // not in the left hand's volume
    }
}

TEST(RemoteGrabber, IgnoresCollidersOnTheIgnoreRaycastLayerAndForgetsWhatLeaves) {
    HandsRig rig;
    HandsRig::Hand& hand = rig.rightHand;
    const eng::Vec3 ahead = hand.Transform().GetPosition() + eng::Vec3{0.0f, 0.0f, 1.0f};
    Orvo::Grabbable& hidden = rig.AddGrabbable("OnIgnoreRaycast", ahead);
    hidden.RemoteGrabbable = true;
    hidden.GetGameObject().SetLayer(2);
    Orvo::Grabbable& shown = rig.AddGrabbable("OnDefault", ahead + eng::Vec3{0.0f, 0.0f, 1.0f});
    shown.RemoteGrabbable = true;
    rig.Step(2);
    EXPECT_FALSE(InMap(hand.tracker->ValidRemoteGrabbables, hidden));
    EXPECT_TRUE(InMap(hand.tracker->ValidRemoteGrabbables, shown));
    EXPECT_EQ(hand.tracker->ClosestRemoteGrabbable.Get(), &shown);

    // Turning the hand away takes both out of the volume; the one it held is forgotten.
    hand.Transform().SetRotation(eng::Quat::Euler(0.0f, 180.0f, 0.0f));
    rig.Step(2);
    EXPECT_EQ(hand.tracker->ValidRemoteGrabbables.Size(), 0u);
    EXPECT_EQ(hand.tracker->ClosestRemoteGrabbable.Get(), nullptr);
}

TEST(RemoteGrabber, AHandleStandsForItsParentObjectUnderItsOwnCollider) {
    HandsRig rig;
    HandsRig::Hand& hand = rig.rightHand;
    const eng::Vec3 ahead = hand.Transform().GetPosition() + eng::Vec3{0.0f, 0.0f, 1.5f};
    Orvo::Grabbable& body = rig.AddGrabbable("Body", ahead);
    body.RemoteGrabbable = true;
    // A handle of its own, 0.2 m to the side: its collider belongs to the body's rigid body.
    eng::GameObject& handle = rig.scene.CreateObject("Handle", &body.GetTransform());
    handle.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    handle.AddComponent<Orvo::GrabbableChild>().ParentGrabbable = &body;
    auto& handleCollider = handle.AddComponent<eng::SphereCollider>();
    handleCollider.Radius = 0.5f;
    rig.Step(2);

    // Two entries for one object: the body's collider and the handle's.
    ASSERT_EQ(hand.tracker->ValidRemoteGrabbables.Size(), 2u);
    for (const auto& entry : hand.tracker->ValidRemoteGrabbables) EXPECT_EQ(entry.Grabbable.Get(), &body);
    EXPECT_EQ(hand.tracker->ClosestRemoteGrabbable.Get(), &body);

    // Moving the hand 0.35 m sideways keeps only the handle in its 0.5 m wide volume: only the body's entry leaves.
    rig.MoveHand(hand, hand.Transform().GetPosition() + eng::Vec3{0.35f, 0.0f, 0.0f});
    rig.Step();
    ASSERT_EQ(hand.tracker->ValidRemoteGrabbables.Size(), 1u);
    EXPECT_EQ(hand.tracker->ValidRemoteGrabbables.begin()->Collider.Get(), &handleCollider);
    EXPECT_EQ(hand.tracker->ClosestRemoteGrabbable.Get(), &body);
}

TEST(GrabberArea, NamesTheFirstEmptyHandWhateverOrderTheHandsCameIn) {
    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left hand entered first" : "right hand entered first");
        HandsRig rig;
        eng::GameObject& zone = rig.scene.CreateObject("Area");
        zone.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
        auto& box = zone.AddComponent<eng::BoxCollider>();
        box.IsTrigger = true;
        box.Size = {1.0f, 0.4f, 0.4f};
        auto& area = zone.AddComponent<Orvo::GrabberArea>();

        // The left hand takes something first, away from the area.
        Orvo::Grabbable& held = rig.AddGrabbable("Held", rig.leftHand.Transform().GetPosition());
        rig.Step();
        rig.leftHand.grabber->GrabGrabbable(&held);
        rig.Step();
        ASSERT_TRUE(rig.leftHand.grabber->HoldingItem());
        EXPECT_EQ(area.GetOpenGrabber(), nullptr);  // nobody inside yet

        HandsRig::Hand& first = leftFirst ? rig.leftHand : rig.rightHand;
        HandsRig::Hand& second = leftFirst ? rig.rightHand : rig.leftHand;
        rig.MoveHand(first, {leftFirst ? -0.2f : 0.2f, 2.0f, 0.0f});
        rig.MoveHand(second, {leftFirst ? 0.2f : -0.2f, 2.0f, 0.0f});
        rig.Step();
        EXPECT_EQ(area.GetOpenGrabber(), rig.rightHand.grabber);
        EXPECT_EQ(area.InArea.Get(), rig.rightHand.grabber);

        // The right hand leaves: the only hand inside is full.
        rig.MoveHand(rig.rightHand, {0.3f, 1.0f, 0.0f});
        rig.Step();
        EXPECT_EQ(area.GetOpenGrabber(), nullptr);
        EXPECT_EQ(area.InArea.Get(), nullptr);
    }
}
