// Physical hands on real Bullet: the hand chases its controller, stops at a table the controller
// passes through, lets what it holds through and collides with it again after letting go, and
// hands grabbing to the non-physical grabber while it is off.

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/RemoteGrabber.h"
#include "hands/HandPhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Transform.h"
#include "tests/grab/GrabRig.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::GrabHand;
using testing_support::GrabRig;

namespace {

// The palm box is twice this high and centred on the hand, so a hand resting on a surface has its
// position this far above it.
constexpr float kPalmHalfHeight = 0.02f;

// A physical hand under the rig's right controller, laid out as a rig would: the simulated body with
// its joint and a palm collider, the model, and a grabber of its own that reaches past the palm.
// The rig's own right grabber is the non-physical one.
struct PhysicalHand {
    // These are plain pointers into the rig's scene, which owns the objects, so the rig must
    // outlive them. They are not cleared when an object is destroyed: the test that destroys the
    // grabber must not use that pointer afterwards.
    eng::GameObject* go = nullptr;
    Orvo::HandPhysics* physics = nullptr;
    Orvo::Grabber* grabber = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::BoxCollider* palm = nullptr;
    eng::LineRenderer* line = nullptr;
};

// Builds the hand while inactive and runs the caller's changes last, just before activation. A
// configure function can therefore rely on ThisGrabber and HandModel being set, and its values are
// in place before the hand first becomes active. The single step at the end lets the hand start
// before the test looks at it.
PhysicalHand AddPhysicalHand(GrabRig& rig, const std::function<void(Orvo::HandPhysics&)>& configure = {}) {
    PhysicalHand hand;
    eng::Scene& scene = *rig.scene;
    hand.go = &scene.CreateObject("PhysicalHand", rig.right.controller);
    hand.go->SetActive(false);
    hand.body = &hand.go->AddComponent<eng::Rigidbody>();
    // Without gravity the hand has no steady pull of its own, so the position checks measure the
    // chase and the contacts.
    hand.body->UseGravity = false;
    hand.go->AddComponent<eng::ConfigurableJoint>();
    hand.line = &hand.go->AddComponent<eng::LineRenderer>();
    eng::GameObject& palm = scene.CreateObject("Palm", &hand.go->GetTransform());
    hand.palm = &palm.AddComponent<eng::BoxCollider>();
    hand.palm->Size = {0.08f, 2.0f * kPalmHalfHeight, 0.1f};
    eng::GameObject& model = scene.CreateObject("Model", &hand.go->GetTransform());
    eng::GameObject& grab = scene.CreateObject("Grabber", &hand.go->GetTransform());
    // The grabber has a body of its own, apart from the simulated hand body, and being kinematic
    // it is not moved by forces.
    grab.AddComponent<eng::Rigidbody>().IsKinematic = true;
    auto& reach = grab.AddComponent<eng::SphereCollider>();
    reach.IsTrigger = true;
    // The palm reaches only 0.05 m forward of the hand's centre, so a cube placed 0.12 m ahead is
    // beyond its front face but its centre is still inside this sphere.
    reach.Radius = 0.15f;
    grab.AddComponent<Orvo::GrabbablesInTrigger>();
    hand.grabber = &grab.AddComponent<Orvo::Grabber>();
    hand.grabber->HandSide = Orvo::ControllerHand::Right;
    hand.physics = &hand.go->AddComponent<Orvo::HandPhysics>();
    hand.physics->ThisGrabber = hand.grabber;
    // The rig's own grabber is handed over here, so that the physical hand can switch it off while
    // it is enabled and back on when it is disabled.
    hand.physics->DisableGrabber = rig.right.grabber;
    hand.physics->HandModel = &model.GetTransform();
    if (configure) configure(*hand.physics);
    hand.go->SetActive(true);
    rig.Step();
    return hand;
}

eng::Vec3 HandPosition(const PhysicalHand& hand) { return hand.go->GetTransform().GetPosition(); }

TEST(HandPhysics, TheHandChasesItsControllerAndTakesTheShortWayRound) {
    struct Case {
        const char* name;
        eng::Vec3 move;
        float turnDegrees;  // about y
    };
    // A turn of 270 degrees one way ends where 90 degrees the other way does. The last row
    // therefore expects a negative turning speed about y, although its angle is positive.
    const Case cases[] = {
        {"a step sideways", {0.3f, 0.0f, 0.0f}, 0.0f},
        {"up and forward", {0.0f, 0.2f, 0.2f}, 0.0f},
        {"a quarter turn", {}, 90.0f},
        {"three quarters, corrected by turning back a quarter", {}, 270.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        // Free of the anchor, so that only the steering moves it.
        PhysicalHand hand = AddPhysicalHand(rig, [](Orvo::HandPhysics& h) { h.ParentToAttachPoint = false; });
        const eng::Vec3 target = rig.right.controller->GetPosition() + c.move;
        rig.right.controller->SetPosition(target);
        rig.right.controller->SetRotation(eng::Quat::AngleAxis(c.turnDegrees, eng::Vec3::Up()));
        // A single step, so that the checks below see the first correction, before the hand has
        // arrived.
        rig.Step();
        EXPECT_EQ(hand.go->GetTransform().GetParent(), nullptr);
        // The hand starts at rest, so after one step its speed cannot exceed the largest change,
        // however far the controller jumped.
        EXPECT_LE(hand.body->GetVelocity().Magnitude(), 5.0f + 1e-3f) << "the velocity changes by at most 5 m/s a step";
        if (c.turnDegrees > 180.0f) {
            EXPECT_LT(hand.body->GetAngularVelocity().y, 0.0f) << "it turns back";
        } else if (c.turnDegrees > 0.0f) {
            EXPECT_GT(hand.body->GetAngularVelocity().y, 0.0f);
        }
        rig.Step(50);
        EXPECT_LT(eng::Vec3::Distance(HandPosition(hand), target), 0.005f);
        EXPECT_LT(eng::Quat::Angle(hand.go->GetTransform().GetRotation(), rig.right.controller->GetRotation()), 1.0f);
        // The first two cases leave no rotation to correct and so no axis to turn about. The
        // velocities worked out from that must still be numbers.
        for (float v : {hand.body->GetVelocity().x, hand.body->GetVelocity().y, hand.body->GetAngularVelocity().y}) {
            EXPECT_FALSE(std::isnan(v));
        }
    }
}

TEST(HandPhysics, AHandPushedIntoATableStopsAtItsSurfaceWhileTheControllerGoesThrough) {
    GrabRig rig;
    const float tableTop = 0.8f;
    // The box is 0.1 high and centred 0.05 below tableTop, so its upper face lies exactly at 0.8.
    rig.AddWall("Table", {0.5f, tableTop - 0.05f, 0.0f}, {1.0f, 0.1f, 1.0f});
    PhysicalHand hand = AddPhysicalHand(rig);
    // The helper never sets AttachTo, so an anchor found here was made by the hand itself when it
    // started.
    eng::Transform* anchor = hand.physics->AttachTo.Get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetGameObject().GetName(), "AttachToTransform");
    EXPECT_EQ(hand.go->GetTransform().GetParent(), anchor) << "touching nothing, it rides on the anchor";
    EXPECT_FALSE(hand.line->GetEnabled());

    // The controller ends 0.2 m below the table top while the hand should stay at about 0.82,
    // which leaves a gap of some 0.22 m for the line to show.
    rig.MoveHand(rig.right, {0.5f, 0.6f, 0.0f}, 20);
    rig.Step(30);
    EXPECT_NEAR(anchor->GetPosition().y, 0.6f, 1e-4f) << "the anchor follows the controller into the table";
    EXPECT_FALSE(hand.physics->collisions.empty());
    EXPECT_EQ(hand.go->GetTransform().GetParent(), nullptr) << "touching the table, the hand is let go of";
    EXPECT_NEAR(HandPosition(hand).y, tableTop + kPalmHalfHeight, 0.01f) << "it rests on the surface";
    EXPECT_TRUE(hand.line->GetEnabled()) << "the gap to the anchor shows";

    // Raising the controller well clear of the table ends the contact. The hand should then return
    // to the anchor by itself and the line should go off.
    rig.MoveHand(rig.right, {0.5f, 1.0f, 0.0f}, 20);
    rig.Step(10);
    EXPECT_TRUE(hand.physics->collisions.empty());
    EXPECT_EQ(hand.go->GetTransform().GetParent(), anchor);
    EXPECT_LT(eng::Vec3::Distance(HandPosition(hand), rig.right.controller->GetPosition()), 0.005f);
    EXPECT_FALSE(hand.line->GetEnabled());
}

// The cube floats (no gravity) within the grabber's reach beside the palm; grabbed, it snaps into the
// hand, over the palm.
TEST(HandPhysics, TheHandLetsWhatItHoldsThroughAndCollidesWithItAgainAfterLettingGo) {
    // The held object can be let through in two ways, and each round uses one. Either the palm
    // collider is off and the pair is not ignored, or the palm stays on and the pair is ignored.
    // That is why both checks during the hold compare with !disableColliders.
    for (bool disableColliders : {true, false}) {
        SCOPED_TRACE(disableColliders ? "colliders off while holding" : "the held cube ignored");
        GrabRig rig;
        PhysicalHand hand = AddPhysicalHand(rig, [&](Orvo::HandPhysics& h) { h.DisableHandCollidersOnGrab = disableColliders; });
        // Taken before the grab, so that any push from the cube shows as a distance from here.
        const eng::Vec3 start = HandPosition(hand);
        Orvo::Grabbable& cube = rig.AddCube("Cube", start + eng::Vec3{0.0f, 0.0f, 0.12f});
        auto* cubeCollider = cube.GetComponent<eng::BoxCollider>();
        eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*rig.scene);
        rig.Step(2);

        rig.SetGrip(rig.right, 1.0f);
        // Long enough for the cube to snap into the hand, and for a push between the two to build
        // up if they still collided.
        rig.Step(40);
        ASSERT_EQ(hand.grabber->HeldGrabbable.Get(), &cube);
        EXPECT_EQ(hand.physics->heldGrabbable.Get(), &cube);
        EXPECT_EQ(hand.palm->GetEnabled(), !disableColliders);
        EXPECT_EQ(world.GetIgnoreCollision(*hand.palm, *cubeCollider), !disableColliders);
        EXPECT_LT(eng::Vec3::Distance(HandPosition(hand), start), 0.005f) << "the held cube does not push the hand";
        EXPECT_LT(eng::Vec3::Distance(cube.GetTransform().GetPosition(), hand.grabber->GetTransform().GetPosition()), 0.01f)
            << "nor the hand the cube";

        rig.SetGrip(rig.right, 0.0f);
        // Two steps fall inside the 0.1 s for which a released object stays ignored. The palm
        // collider has no such delay and must be back already.
        rig.Step(2);
        EXPECT_FALSE(hand.grabber->HoldingItem());
        EXPECT_TRUE(hand.palm->GetEnabled()) << "back on the first frame after release";
        EXPECT_EQ(world.GetIgnoreCollision(*hand.palm, *cubeCollider), !disableColliders) << "still ignored just after";
        // Now the delay has passed, and the pair must collide again in both rounds.
        rig.StepSeconds(0.15f);
        EXPECT_FALSE(world.GetIgnoreCollision(*hand.palm, *cubeCollider));
        EXPECT_EQ(hand.physics->heldGrabbable.Get(), nullptr);
    }
}

TEST(HandPhysics, AfterLettingGoTheHandPushesTheCubeItHeld) {
    GrabRig rig;
    // With the palm collider left on, this test goes through the ignored pair and its delayed end.
    PhysicalHand hand = AddPhysicalHand(rig, [](Orvo::HandPhysics& h) { h.DisableHandCollidersOnGrab = false; });
    Orvo::Grabbable& cube = rig.AddCube("Cube", HandPosition(hand) + eng::Vec3{0.0f, 0.0f, 0.12f});
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(20);
    ASSERT_TRUE(hand.grabber->HoldingItem());
    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    // Away from the cube, then back through where it floats.
    rig.MoveHand(rig.right, rig.right.controller->GetPosition() + eng::Vec3{0.0f, 0.3f, 0.0f}, 15);
    // The wait also lets the delay after the release run out. If the pair were still ignored, the
    // hand would pass through the cube below.
    rig.Step(10);
    // Read only once the hand is away, so that any movement of the cube during the release is not
    // counted as the push.
    const eng::Vec3 resting = cube.GetTransform().GetPosition();
    // The controller goes from above the cube to 0.3 m below its centre, so the hand sweeps down
    // through the place where the cube floats.
    rig.MoveHand(rig.right, resting - eng::Vec3{0.0f, 0.3f, 0.0f}, 30);
    rig.Step(10);
    EXPECT_GT(eng::Vec3::Distance(cube.GetTransform().GetPosition(), resting), 0.05f) << "the hand pushed it";
}

// Covers two ways for a hold to end without the grip being let go. The hand has to notice by
// itself that the cube or its grabber is gone, or its colliders would stay off for good.
TEST(HandPhysics, WhenTheHeldObjectOrTheGrabberIsDestroyedTheHandGetsItsCollidersBack) {
    for (bool destroyGrabber : {false, true}) {
        SCOPED_TRACE(destroyGrabber ? "the grabber destroyed" : "the held cube destroyed in the hand");
        GrabRig rig;
        PhysicalHand hand = AddPhysicalHand(rig);
        Orvo::Grabbable& cube = rig.AddCube("Cube", HandPosition(hand) + eng::Vec3{0.0f, 0.0f, 0.12f});
        rig.Step(2);
        rig.SetGrip(rig.right, 1.0f);
        rig.Step(5);
        ASSERT_TRUE(hand.grabber->HoldingItem());
        // Makes sure that the palm really was off, since otherwise finding it on at the end would
        // prove nothing.
        ASSERT_FALSE(hand.palm->GetEnabled());
        if (destroyGrabber) {
            // This removes only the grabber component, whereas the other branch removes the cube's
            // whole object.
            rig.scene->Destroy(hand.grabber);
        } else {
            rig.scene->Destroy(&cube.GetGameObject());
        }
        rig.Step(2);
        EXPECT_FALSE(hand.physics->HoldingObject());
        EXPECT_TRUE(hand.palm->GetEnabled());
        EXPECT_EQ(hand.physics->heldGrabbable.Get(), nullptr);
    }
}

TEST(HandPhysics, WhileEnabledOnlyThePhysicalHandsGrabbersWork) {
    GrabRig rig;
    // Both remote grabbers share one object, so only their own enabled flags can tell them apart,
    // not the object's active state.
    eng::GameObject& remotes = rig.scene->CreateObject("Remotes");
    auto& thisRemote = remotes.AddComponent<Orvo::RemoteGrabber>();
    auto& otherRemote = remotes.AddComponent<Orvo::RemoteGrabber>();
    PhysicalHand hand = AddPhysicalHand(rig, [&](Orvo::HandPhysics& h) {
        h.ThisRemoteGrabber = &thisRemote;
        h.DisableRemoteGrabber = &otherRemote;
    });
    Orvo::Grabber& other = *rig.right.grabber;
    struct State {
        bool physical, remote, otherGrabber, otherRemote;
    };
    // Reads the four flags anew on each call, so the same check serves before and after each
    // switch.
    auto now = [&] {
        return State{hand.grabber->GetEnabled(), thisRemote.GetEnabled(), other.GetEnabled(), otherRemote.GetEnabled()};
    };
    // The two pairs must be opposites: when the physical hand's grabbers are on, the other two are
    // off, and the reverse.
    auto expect = [&](State s, bool physicalOn) {
        EXPECT_EQ(s.physical, physicalOn);
        EXPECT_EQ(s.remote, physicalOn);
        EXPECT_EQ(s.otherGrabber, !physicalOn);
        EXPECT_EQ(s.otherRemote, !physicalOn);
    };
    expect(now(), true);

    // A cube within both grabbers' reach goes to the physical hand only.
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition() + eng::Vec3{0.0f, 0.0f, 0.05f});
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(3);
    EXPECT_EQ(hand.grabber->HeldGrabbable.Get(), &cube);
    EXPECT_FALSE(other.HoldingItem());
    // The cube is let go before the switch, so neither grabber holds anything when the roles
    // change.
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(3);

    // No step follows before the check, so the grabbers have to change over within the SetEnabled
    // call itself.
    hand.physics->SetEnabled(false);
    expect(now(), false);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(3);
    EXPECT_FALSE(hand.grabber->HoldingItem());
    EXPECT_EQ(other.HeldGrabbable.Get(), &cube);

    rig.SetGrip(rig.right, 0.0f);
    rig.Step(3);
    hand.physics->SetEnabled(true);
    expect(now(), true);
}

TEST(HandPhysics, TheChasePausesWhileTheHeldObjectCarriesTheHandModel) {
    GrabRig rig;
    // The grabber's hand graphics are the physical hand's own model here, so a held object that
    // takes over the graphics carries that model with it.
    PhysicalHand hand = AddPhysicalHand(rig, [](Orvo::HandPhysics& h) {
        h.MovePosition = false;
        h.ThisGrabber->HandsGraphics = h.HandModel;
    });
    Orvo::Grabbable& cube = rig.AddCube("Cube", HandPosition(hand), [](eng::GameObject&, Orvo::Grabbable& g) {
        g.ParentHandModel = true;
        g.GrabMechanic = Orvo::GrabType::Precise;
    });
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(3);
    // The rest depends on this: without the model under the cube, the chase would have no reason
    // to pause.
    ASSERT_TRUE(cube.DidParentHands());
    // A small speed that steering would alter. With gravity off, finding it unchanged after a step
    // means that the chase left the body alone.
    hand.body->SetVelocity({0.0f, 0.0f, 0.3f});
    rig.Step();
    EXPECT_NEAR(hand.body->GetVelocity().z, 0.3f, 1e-4f) << "not steered back to the anchor";
}

TEST(HandPhysics, TheVisibleHandGoesWithTheHeldObjectsHandGraphicsAndComesBackOnRelease) {
    GrabRig rig;
    eng::Transform* offset = nullptr;
    eng::Transform* graphics = nullptr;
    PhysicalHand hand = AddPhysicalHand(rig, [&](Orvo::HandPhysics& h) {
        eng::Scene& scene = *rig.scene;
        // An offset other than zero, so that the check during the hold can tell whether the
        // model's own local position was carried over to the new parent.
        h.HandModel->SetLocalPosition({0.0f, 0.01f, 0.0f});
        offset = &scene.CreateObject("VisibleHand", h.HandModel.Get()).GetTransform();
        h.HandModelOffset = offset;
        graphics = &scene.CreateObject("Graphics", &h.ThisGrabber->GetTransform()).GetTransform();
        h.ThisGrabber->HandsGraphics = graphics;
    });
    // The configure function fills offset and graphics, so they can be used only after
    // AddPhysicalHand has returned.
    EXPECT_EQ(offset->GetParent(), hand.physics->HandModel.Get());
    rig.AddCube("Cube", HandPosition(hand) + eng::Vec3{0.0f, 0.0f, 0.12f});
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(3);
    ASSERT_TRUE(hand.grabber->HoldingItem());
    EXPECT_EQ(offset->GetParent(), graphics);
    EXPECT_LT(eng::Vec3::Distance(offset->GetLocalPosition(), {0.0f, 0.01f, 0.0f}), 1e-6f) << "at the model's own offset";

    rig.SetGrip(rig.right, 0.0f);
    rig.Step(2);
    EXPECT_EQ(offset->GetParent(), hand.physics->HandModel.Get());
    EXPECT_LT(offset->GetLocalPosition().Magnitude(), 1e-6f);
}

TEST(HandPhysics, AnObjectCaughtAgainJustAfterLettingGoStaysIgnoredWhileHeld) {
    GrabRig rig;
    PhysicalHand hand = AddPhysicalHand(rig, [](Orvo::HandPhysics& h) { h.DisableHandCollidersOnGrab = false; });
    Orvo::Grabbable& cube = rig.AddCube("Cube", HandPosition(hand) + eng::Vec3{0.0f, 0.0f, 0.12f});
    auto* cubeCollider = cube.GetComponent<eng::BoxCollider>();
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(10);
    rig.SetGrip(rig.right, 0.0f);
    // Only two steps, so the delayed end of the ignoring that this release began is still to come
    // when the cube is caught again.
    rig.Step(2);
    ASSERT_FALSE(hand.grabber->HoldingItem());
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_EQ(hand.grabber->HeldGrabbable.Get(), &cube) << "caught again within 0.1 s";
    // This passes the 0.1 s counted from the first release. If that delay still took effect, the
    // palm and the cube would start to collide while the cube is held.
    rig.StepSeconds(0.2f);
    EXPECT_TRUE(eng::PhysicsWorld::Of(*rig.scene).GetIgnoreCollision(*hand.palm, *cubeCollider))
        << "the first release's delayed lift does not reach the second hold";
}

TEST(HandPhysics, AGrabberThatSwitchesObjectsWithinAFrameHasTheNewOneIgnoredAndTheOldOneCollideAgain) {
    GrabRig rig;
    PhysicalHand hand = AddPhysicalHand(rig, [](Orvo::HandPhysics& h) { h.DisableHandCollidersOnGrab = false; });
    Orvo::Grabbable& first = rig.AddCube("First", HandPosition(hand) + eng::Vec3{0.0f, 0.0f, 0.12f});
    // This cube is 0.5 m above the hand, far outside the 0.15 m reach, so pulling the grip can
    // take only the first one.
    Orvo::Grabbable& second = rig.AddCube("Second", HandPosition(hand) + eng::Vec3{0.0f, 0.5f, 0.0f});
    eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*rig.scene);
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(5);
    ASSERT_EQ(hand.grabber->HeldGrabbable.Get(), &first);
    // The grabber changes objects with no empty frame between them. A hand that only looked at
    // whether something is held would miss the change; it has to compare which object it is.
    hand.grabber->GrabGrabbable(&second);
    rig.Step();
    EXPECT_EQ(hand.physics->heldGrabbable.Get(), &second);
    EXPECT_TRUE(world.GetIgnoreCollision(*hand.palm, *second.GetComponent<eng::BoxCollider>()));
    // The first cube is treated like any released object: its pair with the palm is lifted only
    // after the delay.
    rig.StepSeconds(0.15f);
    EXPECT_FALSE(world.GetIgnoreCollision(*hand.palm, *first.GetComponent<eng::BoxCollider>()));
}

} // namespace
