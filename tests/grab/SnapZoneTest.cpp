// Snap zones on grab scenes with real physics: what a zone accepts, how it seats, scales and switches
// off what it holds, how it gives it back to a hand, brings it back, copies it, and leaves an object
// authored inside it alone until it is taken out, after which any zone takes it.

#include "tests/grab/GrabRig.h"

#include "grab/GrabbableEvents.h"
#include "grab/ReturnToSnapZone.h"
#include "grab/SnapZone.h"
#include "grab/SnapZoneOffset.h"
#include "grab/SnapZoneScale.h"
#include "modules/Modules.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::GrabRig;

namespace {

// Puts a trigger zone within the right hand's reach and follows its HeldItem as frames are
// stepped. Cubes get there by being carried and let go, by being placed with a fresh drop time, by
// flying back, or by a test writing HeldItem while the zone object is inactive. The zone seats,
// refuses and releases during a step, so tests step before they check; what GrabEquipped does
// shows as soon as it returns. ZoneRig builds a new scene for each test and each table case, so no
// object carries over.
const eng::Vec3 kZoneAt{0.5f, 1.0f, 0.5f};  // in front of the right hand

// Keeps the callbacks in one list in the order they arrive, so comparing the whole list checks the
// order and also that neither came twice.
class SnapCalls : public Orvo::GrabbableEvents {
public:
    void OnSnapZoneEnter() override { calls.push_back("enter"); }
    void OnSnapZoneExit() override { calls.push_back("exit"); }
    std::vector<std::string> calls;
};

// Adds a ready zone to the grab scene. The pointers refer to components that live in that scene,
// so nothing here frees them.
struct ZoneRig : GrabRig {
    ZoneRig() : ZoneRig([](Orvo::SnapZone&) {}) {}
    template <class Configure> explicit ZoneRig(Configure configure) {
        zone = &AddZone("Zone", kZoneAt, configure);
        tracker = zone->GetComponent<Orvo::GrabbablesInTrigger>();
    }

    // A zone with a 0.3 m trigger cube and its candidate tracker, set up by `configure` before it wakes.
    template <class Configure> Orvo::SnapZone& AddZone(const std::string& name, eng::Vec3 at, Configure configure) {
        eng::GameObject& go = scene->CreateObject(name);
        // Inactive before the components are added, so they do not wake one by one but together at
        // SetActive(true), with their final settings.
        go.SetActive(false);
        go.GetTransform().SetPosition(at);
        go.AddComponent<eng::Rigidbody>().IsKinematic = true;
        auto& volume = go.AddComponent<eng::BoxCollider>();
        volume.IsTrigger = true;
        // An edge of 0.3 m reaches 0.15 m from the centre on each axis. The 0.05 m offset used in
        // DroppedInZone lies inside that.
        volume.Size = eng::Vec3::One() * 0.3f;
        go.AddComponent<Orvo::GrabbablesInTrigger>();
        auto& added = go.AddComponent<Orvo::SnapZone>();
        configure(added);
        go.SetActive(true);
        return added;
    }

    // A cube lying in the zone's volume, dropped `secondsAgo` (it has never been held).
    Orvo::Grabbable& DroppedInZone(const std::string& name, float secondsAgo) {
        Orvo::Grabbable& cube = AddCube(name, kZoneAt + eng::Vec3{0.05f, 0, 0});
        // The zone judges a drop by this stamp, so a cube that was never in a hand can pass for
        // one just let go. Its age goes on growing with each step after this.
        cube.LastDropTime = static_cast<float>(scene->GetClock().Time) - secondsAgo;
        return cube;
    }

    // A cube just let go in the zone, after the frames the zone takes to seat it.
    Orvo::Grabbable& Seated(const std::string& name) {
        Step();
        Orvo::Grabbable& cube = DroppedInZone(name, 0.0f);
        Step(2);
        return cube;
    }

    bool Disabled(const Orvo::Grabbable& g) const {
        // One of the three left on is enough to make this false, so a false result does not mean
        // that the grab, the collider and the body's motion are all on.
        return !g.GetEnabled() && !g.GetComponent<eng::Collider>()->GetEnabled() && g.GetComponent<eng::Rigidbody>()->IsKinematic;
    }

    // Grips with the right hand at `at` and steps once, so the grabber takes what is there.
    void GripAt(eng::Vec3 at) {
        MoveHand(right, at, 5);
        SetGrip(right, 1.0f);
        Step(2);
    }

    Orvo::SnapZone* zone = nullptr;
    Orvo::GrabbablesInTrigger* tracker = nullptr;
};

// Follows one cube through a whole cycle: gripped, held over the zone, let go, eased to size and
// taken out. Each stage starts from the state the last one left, so their order cannot be changed.
TEST(SnapZoneTest, AnObjectLetGoOverTheZoneIsSeatedAtItsOffsetAndEasedToItsScale) {
    ZoneRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [](eng::GameObject& go, Orvo::Grabbable&) {
        go.AddComponent<SnapCalls>();
        auto& offset = go.AddComponent<Orvo::SnapZoneOffset>();
        offset.LocalPositionOffset = {0, 0.05f, 0};
        offset.LocalRotationOffset = {0, 90, 0};
        go.AddComponent<Orvo::SnapZoneScale>().Scale = 0.5f;
    });
    std::vector<Orvo::Grabbable*> snapped;
    rig.zone->OnSnapEvent.AddListener([&](Orvo::Grabbable* g) { snapped.push_back(g); });
    rig.Step();
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_EQ(rig.right.grabber->HeldGrabbable, &cube);

    // Held over the zone, it is the zone's candidate but stays in the hand.
    rig.MoveHand(rig.right, kZoneAt, 10);
    EXPECT_EQ(rig.zone->ClosestGrabbable, &cube);
    EXPECT_EQ(rig.zone->HeldItem, nullptr);

    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    ASSERT_EQ(rig.zone->HeldItem, &cube);
    EXPECT_EQ(cube.GetTransform().GetParent(), &rig.zone->GetTransform());
    EXPECT_NEAR(eng::Vec3::Distance(cube.GetTransform().GetLocalPosition(), {0, 0.05f, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(cube.GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(rig.Disabled(cube));
    EXPECT_EQ(snapped, std::vector<Orvo::Grabbable*>{&cube});
    EXPECT_EQ(cube.GetComponent<SnapCalls>()->calls, std::vector<std::string>{"enter"});

    // Shrinks over a few frames to half its original size, not at once.
    EXPECT_GT(cube.GetTransform().GetLocalScale().x, 0.55f);
    rig.Step(10);
    EXPECT_NEAR(cube.GetTransform().GetLocalScale().x, 0.5f, 1e-3f);

    // Taken out, it is full size again at once and in the hand, with its grab and colliders back.
    rig.zone->GrabEquipped(rig.right.grabber);
    // No frame is stepped after GrabEquipped, so these checks see what the call itself has done.
    // The grip is still at 0 here; the tests that go on stepping after such a take pull it to 1
    // first, so that the hand keeps hold.
    EXPECT_EQ(rig.zone->HeldItem, nullptr);
    EXPECT_FLOAT_EQ(cube.GetTransform().GetLocalScale().x, 1.0f);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    EXPECT_TRUE(cube.GetEnabled());
    EXPECT_TRUE(cube.GetComponent<eng::Collider>()->GetEnabled());
    EXPECT_EQ(cube.GetComponent<SnapCalls>()->calls, (std::vector<std::string>{"enter", "exit"}));
}

// An empty allow list lets the plain cube in; otherwise the name must contain the listed text, so
// OldPistolGrip passes for Pistol. An excluded text wins over an allowed one, as BrokenPistol
// shows.
TEST(SnapZoneTest, OnlyARecentDropAndAnAllowedNameAreTaken) {
    struct Case {
        std::string Name;
        float SecondsAgo;
        std::vector<std::string> Only;
        std::vector<std::string> Exclude;
        bool Taken;
    };
    const Case cases[] = {
        {"Cube", 0.05f, {}, {}, true},
        {"Cube", 0.5f, {}, {}, false},  // dropped long ago and left lying there
        {"Pistol", 0.05f, {"Pistol"}, {}, true},
        {"OldPistolGrip", 0.05f, {"Pistol"}, {}, true},
        {"pistol", 0.05f, {"Pistol"}, {}, false},  // the test is case-sensitive
        {"Cube", 0.05f, {"Pistol"}, {}, false},
        {"BrokenPistol", 0.05f, {"Pistol"}, {"Broken"}, false},
        {"Cube", 0.05f, {}, {"Broken"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " dropped " << c.SecondsAgo << " s ago");
        ZoneRig rig([&](Orvo::SnapZone& zone) {
            zone.OnlyAllowNames = c.Only;
            zone.ExcludeTransformNames = c.Exclude;
        });
        rig.Step();
        // Takes off the two frames stepped before the check. At 0.02 s a frame, a case of 0.05 s
        // is stamped 0.01 s ago and is 0.05 s old once the second frame is done.
        Orvo::Grabbable& cube = rig.DroppedInZone(c.Name, c.SecondsAgo - 2 * GrabRig::FrameSeconds);
        rig.Step(2);
        EXPECT_EQ(rig.zone->HeldItem.Get() == &cube, c.Taken);
        EXPECT_EQ(rig.Disabled(cube), c.Taken);
    }
}

TEST(SnapZoneTest, ObjectsThatMayNotBeSnappedAreRefused) {
    struct Case {
        const char* What;
        void (*Configure)(eng::GameObject&, Orvo::Grabbable&);
    };
    const Case cases[] = {
        {"snapping switched off", [](eng::GameObject&, Orvo::Grabbable& g) { g.CanBeSnappedToSnapZone = false; }},
        {"a zone itself", [](eng::GameObject& go, Orvo::Grabbable&) { go.AddComponent<Orvo::SnapZone>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZoneRig rig;
        rig.Step();
        Orvo::Grabbable& cube = rig.AddCube("Cube", kZoneAt, c.Configure);
        // Stamped as dropped at this instant, so a refusal cannot come from the age of the drop.
        cube.LastDropTime = static_cast<float>(rig.scene->GetClock().Time);
        rig.Step(2);
        EXPECT_EQ(rig.zone->HeldItem, nullptr);
        EXPECT_EQ(rig.zone->ClosestGrabbable, nullptr);
    }
}

TEST(SnapZoneTest, WhatOtherCodeSwitchesOnOrMovesAwayIsHandledOnTheNextFrame) {
    ZoneRig rig;
    Orvo::Grabbable& cube = rig.Seated("Cube");
    ASSERT_EQ(rig.zone->HeldItem, &cube);
    // Undoes two of the three things the zone switched off; the body stays kinematic. The zone has
    // to look at its object again after seating it to notice this.
    cube.SetEnabled(true);
    cube.GetComponent<eng::Collider>()->SetEnabled(true);
    rig.Step();
    EXPECT_TRUE(rig.Disabled(cube)) << "switched off again";

    // No call to the zone is made: that the cube's parent is no longer the zone is all it has to
    // go by.
    cube.GetTransform().SetParent(nullptr);
    rig.Step();
    EXPECT_EQ(rig.zone->HeldItem, nullptr) << "re-parented away: released";
    EXPECT_TRUE(cube.GetEnabled());
    EXPECT_FALSE(cube.GetComponent<eng::Rigidbody>()->IsKinematic);
}

TEST(SnapZoneTest, AZoneThatMayNotBeEmptiedTakesItsObjectBackOnceNoHandHoldsIt) {
    ZoneRig rig([](Orvo::SnapZone& zone) { zone.CanDropItem = false; });
    Orvo::Grabbable& cube = rig.Seated("Cube");
    ASSERT_EQ(rig.zone->HeldItem, &cube);
    // Pulled before the take, because the move that follows runs frames in which an open hand
    // would let go.
    rig.SetGrip(rig.right, 1.0f);
    rig.zone->GrabEquipped(rig.right.grabber);
    // From (0.5, 1, 0.5) to (1.5, 1, 0) is about 1.12 m, far beyond the zone's volume, so the cube
    // cannot come back merely by being dropped over the zone.
    rig.MoveHand(rig.right, {1.5f, 1.0f, 0.0f}, 5);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    EXPECT_EQ(rig.zone->HeldItem, nullptr);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    EXPECT_EQ(rig.zone->HeldItem, &cube) << "let go far away, it is straight back";
    EXPECT_EQ(cube.GetTransform().GetParent(), &rig.zone->GetTransform());
}

TEST(SnapZoneTest, TakingFromADuplicatingZoneLeavesACopyAndHandsOverTheOriginal) {
    RegisterModules(eng::TypeRegistry::Global());  // copies are made through the registered types
    ZoneRig rig([](Orvo::SnapZone& zone) { zone.DuplicateItemOnGrab = true; });
    Orvo::Grabbable& cube = rig.Seated("Magazine");
    ASSERT_EQ(rig.zone->HeldItem, &cube);
    rig.SetGrip(rig.right, 1.0f);
    rig.zone->GrabEquipped(rig.right.grabber);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    Orvo::Grabbable* copy = rig.zone->HeldItem.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &cube);
    EXPECT_EQ(copy->GetTransform().GetParent(), &rig.zone->GetTransform());
    EXPECT_TRUE(rig.Disabled(*copy));
    // A few more frames show that this lasts: the zone does not trade its copy for the original,
    // and the hand does not lose hold.
    rig.Step(3);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    EXPECT_EQ(rig.zone->HeldItem, copy);
}

TEST(SnapZoneTest, AnObjectThatReturnsFliesBackAtItsSpeedAfterTheDelayAndIsTaken) {
    ZoneRig rig;
    // 0.9 m is three frames of flight at 0.3 m each. Five frames of 0.02 s use up the delay, the
    // sixth covers the first 0.3 m, and after the eighth the cube is in the zone.
    const eng::Vec3 start = kZoneAt + eng::Vec3{0, 0, 0.9f};
    Orvo::Grabbable& cube = rig.AddCube("Cube", start, [&](eng::GameObject& go, Orvo::Grabbable&) {
        go.AddComponent<Orvo::ReturnToSnapZone>().ReturnTo = rig.zone;
    });
    rig.Step();
    // The delay of 0.1 s passes first; then 15 m/s is 0.3 m a frame.
    rig.Step(4);
    EXPECT_NEAR(eng::Vec3::Distance(cube.GetTransform().GetPosition(), start), 0.0f, 1e-4f);
    rig.Step();
    EXPECT_NEAR(eng::Vec3::Distance(cube.GetTransform().GetPosition(), start), 0.3f, 1e-3f);
    EXPECT_FALSE(cube.GetComponent<eng::Rigidbody>()->UseGravity) << "gravity is off on the way";
    rig.Step(2);
    EXPECT_EQ(rig.zone->HeldItem, &cube);
    EXPECT_TRUE(cube.GetComponent<eng::Rigidbody>()->UseGravity) << "and back once it is in";
}

TEST(SnapZoneTest, AnObjectAuthoredInTheZoneStaysAsItWasAndCanBeTaken) {
    ZoneRig rig;
    // An object placed in the zone by the scene, with a pose of its own.
    eng::GameObject& zoneObject = rig.zone->GetGameObject();
    // Switched off while the cube is put in, so the zone wakes again with its child, the pose and
    // HeldItem all in place.
    zoneObject.SetActive(false);
    Orvo::Grabbable& cube = rig.AddCube("Authored", kZoneAt);
    cube.GetTransform().SetParent(&zoneObject.GetTransform());
    cube.GetTransform().SetLocalPosition({0, -0.05f, 0.02f});
    cube.GetTransform().SetLocalEulerAngles({0, 30, 0});
    rig.zone->HeldItem = &cube;
    // A zone that treated the cube like a snapped one would shrink it to half; the scale of 1
    // checked below shows that this one does not.
    rig.zone->ScaleItem = 0.5f;
    zoneObject.SetActive(true);
    rig.Step(5);
    EXPECT_EQ(rig.zone->HeldItem, &cube);
    EXPECT_NEAR(eng::Vec3::Distance(cube.GetTransform().GetLocalPosition(), {0, -0.05f, 0.02f}), 0.0f, 1e-5f);
    EXPECT_NEAR(cube.GetTransform().GetLocalEulerAngles().y, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cube.GetTransform().GetLocalScale().x, 1.0f);
    EXPECT_TRUE(cube.GetEnabled()) << "its grab stays on";
    EXPECT_TRUE(cube.GetComponent<eng::Collider>()->GetEnabled());

    // A hand takes it like any object; the zone lets it go.
    rig.GripAt(cube.GetTransform().GetPosition());
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    EXPECT_EQ(rig.zone->HeldItem, nullptr);
}

TEST(SnapZoneTest, AnObjectAuthoredInAZoneOnceTakenOutSnapsIntoAnotherZoneAndBackIntoItsOwn) {
    ZoneRig rig;
    eng::GameObject& home = rig.zone->GetGameObject();
    home.SetActive(false);
    // Made inside the zone, as a scene file makes it.
    Orvo::Grabbable& cube = rig.AddCube("Authored", kZoneAt, [&home](eng::GameObject& go, Orvo::Grabbable&) {
        go.GetTransform().SetParent(&home.GetTransform());
    });
    rig.zone->HeldItem = &cube;
    home.SetActive(true);
    // With 0.6 m between the centres and 0.15 m of reach each, 0.3 m is left between the two
    // volumes, so they do not overlap.
    const eng::Vec3 otherAt = kZoneAt + eng::Vec3{0.0f, 0.0f, 0.6f};
    Orvo::SnapZone& other = rig.AddZone("OtherZone", otherAt, [](Orvo::SnapZone&) {});
    rig.Step(2);
    ASSERT_EQ(rig.zone->HeldItem, &cube);

    // The authored cube still has its grab on, so a plain grip takes it. Once snapped into the
    // other zone it is switched off, and it comes out through GrabEquipped.
    rig.GripAt(cube.GetTransform().GetPosition());
    ASSERT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    rig.MoveHand(rig.right, otherAt, 10);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    EXPECT_EQ(other.HeldItem, &cube) << "let go over the other zone";
    EXPECT_EQ(cube.GetTransform().GetParent(), &other.GetTransform());

    rig.SetGrip(rig.right, 1.0f);
    other.GrabEquipped(rig.right.grabber);
    ASSERT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    rig.MoveHand(rig.right, kZoneAt, 10);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    EXPECT_EQ(rig.zone->HeldItem, &cube) << "and back over its own";
    EXPECT_EQ(cube.GetTransform().GetParent(), &home.GetTransform());
    EXPECT_EQ(other.HeldItem, nullptr);
}

TEST(SnapZoneTest, AGrabbableZoneIsACandidateOnlyWhileItHoldsSomething) {
    ZoneRig rig;
    eng::GameObject& zoneObject = rig.zone->GetGameObject();
    auto& asGrabbable = zoneObject.AddComponent<Orvo::Grabbable>();
    rig.MoveHand(rig.right, kZoneAt, 5);
    rig.Step();
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, nullptr) << "empty";
    Orvo::Grabbable& cube = rig.DroppedInZone("Cube", 0.0f);
    rig.Step(2);
    ASSERT_EQ(rig.zone->HeldItem, &cube);
    // The seated cube is switched off, so the hand at the zone finds the zone's own grabbable and
    // not the cube.
    EXPECT_EQ(rig.right.tracker->ClosestGrabbable, &asGrabbable);
}

} // namespace
