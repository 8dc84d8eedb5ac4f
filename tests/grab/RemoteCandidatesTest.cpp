// Remote candidates and grab areas on two hands: what a remote volume offers to the hand's tracker,
// which offer becomes the closest remote candidate, and which hand an area names as free.

#include "grab/GrabberArea.h"
#include "grab/GrabbableChild.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/grab/RemoteReach.h"

#include <gtest/gtest.h>

using testing_support::AddRemoteReach;
using testing_support::GrabHand;
using testing_support::GrabRig;

namespace {

bool InMap(const Orvo::GrabbableMap& map, const Orvo::Grabbable& g) {
    for (const auto& entry : map) {
        if (entry.Grabbable.Get() == &g) return true;
    }
    return false;
}

// A rig whose right hand reaches out with a remote volume.
struct ReachingRig : GrabRig {
    ReachingRig() { AddRemoteReach(*this, right); }
    eng::Vec3 Ahead(float metres) const { return right.controller->GetPosition() + eng::Vec3{0.0f, 0.0f, metres}; }
};

Orvo::Grabbable& AddRemoteCube(GrabRig& rig, const std::string& name, eng::Vec3 at, float remoteGrabDistance = 2.0f) {
    return rig.AddCube(name, at, [remoteGrabDistance](eng::GameObject&, Orvo::Grabbable& g) {
        g.RemoteGrabbable = true;
        g.RemoteGrabDistance = remoteGrabDistance;
    });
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
        ReachingRig rig;
        Orvo::Grabbable& far = AddRemoteCube(rig, "Far", rig.Ahead(c.distance), c.remoteGrabDistance);
        far.RemoteGrabbable = c.remoteGrabbable;
        rig.Step(2);
        EXPECT_EQ(InMap(rig.right.tracker->ValidRemoteGrabbables, far), c.offered);
        EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable.Get() == &far, c.closest);
        EXPECT_EQ(rig.left.tracker->ValidRemoteGrabbables.Size(), 0u);  // the left hand has no remote volume
    }
}

TEST(RemoteGrabber, IgnoresCollidersOnTheIgnoreRaycastLayerAndForgetsWhatLeaves) {
    ReachingRig rig;
    Orvo::Grabbable& hidden = AddRemoteCube(rig, "OnIgnoreRaycast", rig.Ahead(1.0f));
    hidden.GetGameObject().SetLayer(2);
    Orvo::Grabbable& shown = AddRemoteCube(rig, "OnDefault", rig.Ahead(2.0f));
    rig.Step(2);
    EXPECT_FALSE(InMap(rig.right.tracker->ValidRemoteGrabbables, hidden));
    EXPECT_TRUE(InMap(rig.right.tracker->ValidRemoteGrabbables, shown));
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable.Get(), &shown);

    // Turning the hand away takes both out of the volume; the one it offered is forgotten.
    rig.right.controller->SetRotation(eng::Quat::Euler(0.0f, 180.0f, 0.0f));
    rig.Step(2);
    EXPECT_EQ(rig.right.tracker->ValidRemoteGrabbables.Size(), 0u);
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable.Get(), nullptr);
}

TEST(RemoteGrabber, AHandleStandsForItsParentObjectUnderItsOwnCollider) {
    ReachingRig rig;
    eng::SphereCollider* handleCollider = nullptr;
    Orvo::Grabbable& body = rig.AddCube("Body", rig.Ahead(1.5f), [&handleCollider](eng::GameObject& go, Orvo::Grabbable& g) {
        g.RemoteGrabbable = true;
        // A handle 0.2 m to the side: its collider belongs to the body's rigid body.
        eng::GameObject& handle = go.GetScene().CreateObject("Handle", &go.GetTransform());
        handle.GetTransform().SetLocalPosition({0.2f, 0.0f, 0.0f});
        handle.AddComponent<Orvo::GrabbableChild>().ParentGrabbable = &g;
        handleCollider = &handle.AddComponent<eng::SphereCollider>();
        handleCollider->Radius = 0.05f;
    });
    rig.Step(2);

    // Two entries for one object: the body's collider and the handle's.
    const Orvo::GrabbableMap& offered = rig.right.tracker->ValidRemoteGrabbables;
    ASSERT_EQ(offered.Size(), 2u);
    for (const auto& entry : offered) EXPECT_EQ(entry.Grabbable.Get(), &body);
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable.Get(), &body);

    // Moving the hand 0.35 m sideways keeps only the handle in its 0.5 m wide volume: only the
    // body's entry leaves.
    rig.MoveHand(rig.right, rig.Ahead(0.0f) + eng::Vec3{0.35f, 0.0f, 0.0f}, 1);
    rig.Step();
    ASSERT_EQ(offered.Size(), 1u);
    EXPECT_EQ(offered.begin()->Collider.Get(), handleCollider);
    EXPECT_EQ(rig.right.tracker->ClosestRemoteGrabbable.Get(), &body);
}

TEST(GrabberArea, NamesTheFirstEmptyHandWhateverOrderTheHandsCameIn) {
    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left hand entered first" : "right hand entered first");
        GrabRig rig;
        eng::GameObject& zone = rig.scene->CreateObject("Area");
        zone.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
        auto& box = zone.AddComponent<eng::BoxCollider>();
        box.IsTrigger = true;
        box.Size = {1.0f, 0.4f, 0.4f};
        auto& area = zone.AddComponent<Orvo::GrabberArea>();

        // The left hand takes something first, away from the area.
        rig.AddCube("Held", rig.left.controller->GetPosition(),
                    [](eng::GameObject&, Orvo::Grabbable& g) { g.GrabPhysics = Orvo::GrabPhysics::Kinematic; });
        rig.SetGrip(rig.left, 1.0f);
        rig.Step();
        ASSERT_TRUE(rig.left.grabber->HoldingItem());
        EXPECT_EQ(area.GetOpenGrabber(), nullptr);  // nobody inside yet

        GrabHand& first = leftFirst ? rig.left : rig.right;
        GrabHand& second = leftFirst ? rig.right : rig.left;
        rig.MoveHand(first, {leftFirst ? -0.2f : 0.2f, 2.0f, 0.0f}, 1);
        rig.MoveHand(second, {leftFirst ? 0.2f : -0.2f, 2.0f, 0.0f}, 1);
        rig.Step();
        EXPECT_EQ(area.GetOpenGrabber(), rig.right.grabber);
        EXPECT_EQ(area.InArea.Get(), rig.right.grabber);

        // The right hand leaves: the only hand inside is full.
        rig.MoveHand(rig.right, {0.5f, 1.0f, 0.0f}, 1);
        rig.Step();
        EXPECT_EQ(area.GetOpenGrabber(), nullptr);
        EXPECT_EQ(area.InArea.Get(), nullptr);
    }
}
