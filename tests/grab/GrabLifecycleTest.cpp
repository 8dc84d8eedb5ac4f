// The grabbable's grab and release: the grab point it chooses, what it restores and throws on
// release, hand-overs between hands (and the hand that holds on alone after a dual grab), and the
// order in which its receivers hear about it.

#include "tests/grab/GrabRig.h"

#include "grab/GrabPoint.h"
#include "grab/GrabbableEvents.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing_support::BodyVelocity;
using testing_support::GrabRig;

namespace {

// One grab point as the case tables write it. The tables fill it by position, so the order of the
// fields is part of their format. The defaults describe a point with settings that accepts either
// hand at any angle.
struct PointSpec {
    const char* name;
    eng::Vec3 localPosition;
    float yawDegrees = 0.0f;     // the point's rotation about y
    // When false, the object gets a bare transform, and leftValid, rightValid and maxDegrees are
    // ignored.
    bool withComponent = true;
    bool leftValid = true;
    bool rightValid = true;
    // Two rotations differ by at most 180 degrees, so 360 excludes nothing. A limit of 180
    // excludes nothing either, yet the tie cases below show it makes alignment count between
    // equally distant points, so the two values are not interchangeable.
    float maxDegrees = 360.0f;
};

// A cube at `position` with the given grab points; the hand stands at the cube's centre.
Orvo::Grabbable& CubeWithPoints(GrabRig& rig, eng::Vec3 position, const std::vector<PointSpec>& points) {
    // The points are created inside AddCube's set-up callback, as children of the cube, so their
    // positions and yaw are in the cube's space.
    return rig.AddCube("Cube", position, [&](eng::GameObject& go, Orvo::Grabbable& g) {
        for (const PointSpec& p : points) {
            eng::GameObject& point = rig.scene->CreateObject(p.name, &go.GetTransform());
            point.GetTransform().SetLocalPosition(p.localPosition);
            point.GetTransform().SetLocalRotation(eng::Quat::AngleAxis(p.yawDegrees, eng::Vec3::Up()));
            if (p.withComponent) {
                auto& settings = point.AddComponent<Orvo::GrabPoint>();
                settings.LeftHandIsValid = p.leftValid;
                settings.RightHandIsValid = p.rightValid;
                settings.MaxDegreeDifferenceAllowed = p.maxDegrees;
            }
            // GrabPoints keeps the order of the input list. The tie cases depend on this, since
            // there "the later point" means the later entry.
            g.GrabPoints.emplace_back(&point.GetTransform());
        }
    });
}

// Each row builds a fresh rig and asks the cube directly for its closest point, without closing
// the grip, so the choice is tested apart from a grab. A point can be refused for its hand or for
// its angle; among those left, distance decides, then alignment or list order on a tie.
TEST(GrabLifecycleTest, TheGrabPointIsChosenByHandValidityAngleAndDistance) {
    struct Case {
        const char* name;
        std::vector<PointSpec> points;
        bool leftHand;
        float handYawDegrees;
        const char* expected;  // nullptr: no grab point
    };
    const eng::Vec3 x{0.02f, 0, 0};
    const eng::Vec3 h{0.25f, 0, 0};  // exact in floats: both sides of the hand at the same distance
    // In the angle rows the point has yaw 0, so the hand's yaw is the difference: 100 exceeds 90
    // and 45 exceeds 30, which leaves no point, while 45 is within 60. In the tie rows the hand
    // has yaw 0, A is aligned and B is off by 0 or 40 degrees. In the last row the points lie 0.06
    // and 0.02 from the hand, and the nearer wins although both are acceptable.
    const Case cases[] = {
        {"the only point is for the right hand", {{"P", x, 0, true, false, true}}, false, 0, "P"},
        {"the only point is not for the left hand", {{"P", x, 0, true, false, true}}, true, 0, nullptr},
        {"a hand turned 100 degrees from a 90 degree point", {{"P", x, 0, true, true, true, 90}}, false, 100, nullptr},
        {"a hand turned 45 degrees from a 30 degree point", {{"P", x, 0, true, true, true, 30}}, false, 45, nullptr},
        {"a hand turned 45 degrees from a 60 degree point", {{"P", x, 0, true, true, true, 60}}, false, 45, "P"},
        {"equal distances: the later point wins", {{"A", h, 0}, {"B", -h, 0}}, false, 0, "B"},
        {"equal distances: a worse-aligned later point with a limit loses",
         {{"A", h, 0, true, true, true, 180}, {"B", -h, 40, true, true, true, 180}}, false, 0, "A"},
        {"equal distances: a worse-aligned later point without a limit wins", {{"A", h, 0}, {"B", -h, 40}}, false, 0, "B"},
        {"a point without the component accepts any hand and angle", {{"P", x, 0, false}}, true, 170, "P"},
        {"the nearer point wins", {{"Far", x * 3.0f, 0}, {"Near", x, 0}}, false, 0, "Near"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrabRig rig;
        testing_support::GrabHand& hand = c.leftHand ? rig.left : rig.right;
        // The hand is turned before the step below, so the query sees the pose of this row. The
        // yaw axis is the same as for the points, which makes the angle between them a plain
        // difference of the two yaws.
        hand.controller->SetRotation(eng::Quat::AngleAxis(c.handYawDegrees, eng::Vec3::Up()));
        Orvo::Grabbable& cube = CubeWithPoints(rig, hand.controller->GetPosition(), c.points);
        rig.Step();
        eng::Transform* chosen = cube.GetClosestGrabPoint(hand.grabber);
        if (!c.expected) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            // An assertion here leaves the whole test, not just this row, so that a missing point
            // is not dereferenced below.
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->GetGameObject().GetName(), c.expected);
        }
    }
}

// Follows one hold from grab to drop. The point sits 0.03 along z with yaw 30, so the cube must
// report those as its offsets, and the grabber must turn the opposite way, -30, which reads as 330
// in Euler angles.
TEST(GrabLifecycleTest, AGrabAtAPointTakesItsOffsetsAndPoseAndTheDropPutsThemBack) {
    GrabRig rig;
    Orvo::Grabbable& cube = CubeWithPoints(rig, rig.right.controller->GetPosition(), {{"Handle", {0, 0, 0.03f}, 30}});
    // The pose is set after AddCube has built the cube, so it has to be recorded again before a
    // drop can bring it back.
    cube.CustomHandPose = Orvo::HandPoseId::Generic;
    cube.Awake();  // records the authored pose again
    // The point's pose differs from the cube's own, so both changes show: Generic becomes
    // PistolGrip on the grab and Generic again on the drop.
    cube.GrabPoints[0]->GetComponent<Orvo::GrabPoint>()->HandPose = Orvo::HandPoseId::PistolGrip;
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    EXPECT_EQ(cube.ActiveGrabPoint(), cube.GrabPoints[0]->GetComponent<Orvo::GrabPoint>());
    EXPECT_EQ(cube.CustomHandPose, Orvo::HandPoseId::PistolGrip);
    EXPECT_NEAR(cube.GrabPositionOffset().z, 0.03f, 1e-5f);
    EXPECT_NEAR(cube.GrabRotationOffset().y, 30.0f, 1e-3f);
    EXPECT_NEAR(rig.right.grabber->GetTransform().GetLocalEulerAngles().y, 330.0f, 1e-2f)
        << "the grabber turns by the point's negated angles";

    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    EXPECT_FALSE(cube.BeingHeld());
    EXPECT_EQ(cube.CustomHandPose, Orvo::HandPoseId::Generic);
    EXPECT_EQ(cube.GetGrabPoint(), nullptr);
    EXPECT_EQ(cube.ActiveGrabPoint(), nullptr) << "no grab point is active once the hold has ended";
    // Compared exactly with zero: the drop has to reset the rotation, and a turn back by the same
    // angle with rounding left over would not pass.
    EXPECT_EQ(rig.right.grabber->GetTransform().GetLocalEulerAngles(), eng::Vec3::Zero());
}

// Runs the same hold in five physics modes. The body starts with chosen settings, has them
// overwritten with different ones while held, and must show the first set again after the release.
TEST(GrabLifecycleTest, ReleaseRestoresParentKinematicFlagGravityInterpolationAndCollisionMode) {
    const Orvo::GrabPhysics modes[] = {Orvo::GrabPhysics::PhysicsJoint, Orvo::GrabPhysics::Kinematic,
                                       Orvo::GrabPhysics::FixedJoint, Orvo::GrabPhysics::Velocity,
                                       Orvo::GrabPhysics::None};
    for (Orvo::GrabPhysics mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        GrabRig rig;
        eng::Transform& shelf = rig.scene->CreateObject("Shelf").GetTransform();
        Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [&](eng::GameObject& go, Orvo::Grabbable& g) {
            // A parent other than the scene root, so that a release which merely clears the parent
            // fails the check below.
            go.GetTransform().SetParent(&shelf);
            auto* body = go.GetComponent<eng::Rigidbody>();
            body->UseGravity = false;
            body->Interpolation = eng::RigidbodyInterpolation::Interpolate;
            body->CollisionDetectionMode = eng::CollisionDetectionMode::ContinuousDynamic;
            g.GrabPhysics = mode;
        });
        auto* body = cube.GetComponent<eng::Rigidbody>();
        rig.SetGrip(rig.right, 1.0f);
        rig.Step();
        ASSERT_TRUE(cube.BeingHeld());
        // Whatever the hold changed, and a pull's discrete mode.
        body->IsKinematic = true;
        // Each value is the opposite of, or differs from, the one authored above, so a release
        // that leaves the body untouched cannot pass.
        body->UseGravity = true;
        body->Interpolation = eng::RigidbodyInterpolation::None;
        body->CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
        // The cube is moved under the grabber in each mode, even those that may not do so
        // themselves, so restoring the parent is tested in each of them.
        cube.GetTransform().SetParent(&rig.right.grabber->GetTransform());
        rig.Step(3);

        rig.SetGrip(rig.right, 0.0f);
        rig.Step();
        ASSERT_FALSE(cube.BeingHeld());
        EXPECT_EQ(cube.GetTransform().GetParent(), &shelf);
        EXPECT_FALSE(body->IsKinematic);
        EXPECT_FALSE(body->UseGravity);
        EXPECT_EQ(body->Interpolation, eng::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(body->CollisionDetectionMode, eng::CollisionDetectionMode::ContinuousDynamic);
        // The grabber's configurable joint stays in place after a release and just loses its
        // connected body, so the component can be fetched without a null check.
        EXPECT_EQ(rig.right.grabber->GetComponent<eng::ConfigurableJoint>()->ConnectedBody.Get(), nullptr);
        // The fixed joint is checked one step later than the rest: the component may still be
        // there on the release step itself, but has to be gone after the next.
        rig.Step();
        EXPECT_EQ(rig.right.grabber->GetComponent<eng::FixedJoint>(), nullptr);
    }
}

// The throw speed is the mean of the hand's speed over its last two frames, times the multiplier.
// With the flag off, the cube must leave at rest however fast the hand moved.
TEST(GrabLifecycleTest, AThrownCubeLeavesWithTheHandsAveragedVelocityTimesTheMultiplier) {
    struct Case {
        float multiplier;
        bool addVelocity;
    };
    const Case cases[] = {{2.0f, true}, {1.0f, true}, {3.5f, true}, {2.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        GrabRig rig;
        Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [&](eng::GameObject&, Orvo::Grabbable& g) {
            g.ThrowForceMultiplier = c.multiplier;
            g.AddControllerVelocityOnDrop = c.addVelocity;
            g.GrabPhysics = Orvo::GrabPhysics::None;  // the body has no velocity of its own before the throw
        });
        rig.SetGrip(rig.right, 1.0f);
        // The hand stands still for these frames. They must not count in the average: a window of
        // three frames would take in a zero and give (0 + 1 + 2) / 3 = 1, not 1.5.
        rig.Step(3);
        ASSERT_TRUE(cube.BeingHeld());
        // The last two frames move the hand at 1 m/s and then 2 m/s along x.
        eng::Transform& hand = *rig.right.controller;
        // 0.02 m at 1 m/s means a frame of 0.02 s, so the 0.04 m of the next move is 2 m/s.
        hand.SetPosition(hand.GetPosition() + eng::Vec3{0.02f, 0, 0});
        rig.Step();
        hand.SetPosition(hand.GetPosition() + eng::Vec3{0.04f, 0, 0});
        // The grip opens in the same step as the second move, so the release has to take in that
        // frame's speed as well.
        rig.SetGrip(rig.right, 0.0f);
        rig.Step();
        ASSERT_FALSE(cube.BeingHeld());
        // (1 + 2) / 2 = 1.5 m/s, which gives 3 for a multiplier of 2, 1.5 for 1 and 5.25 for 3.5.
        const float expected = c.addVelocity ? 1.5f * c.multiplier : 0.0f;
        EXPECT_NEAR(BodyVelocity(cube).x, expected, 1e-3f) << "at once";
        rig.Step();
        EXPECT_NEAR(BodyVelocity(cube).x, expected, 1e-3f)
            << "and again after the next fixed step";
    }
}

// The left grip stays closed throughout, so the left hand loses the cube because the right one
// takes it, not because it lets go. It must not take the cube back either.
TEST(GrabLifecycleTest, ASecondHandTakesASwapObjectOverWithoutAThrow) {
    GrabRig rig;
    const eng::Vec3 between{0.0f, 1.0f, 0.0f};
    Orvo::Grabbable& cube = rig.AddCube("Cube", between, [](eng::GameObject&, Orvo::Grabbable& g) {
        g.SecondaryGrabBehavior = Orvo::OtherGrabBehavior::SwapHands;
        g.GrabPhysics = Orvo::GrabPhysics::None;
    });
    rig.left.controller->SetPosition(between);
    rig.SetGrip(rig.left, 1.0f);
    rig.Step(2);
    ASSERT_EQ(rig.left.grabber->HeldGrabbable, &cube);
    // The left hand moves fast as the right hand takes over.
    rig.left.controller->SetPosition(between + eng::Vec3{0.05f, 0, 0});
    // The left hand has just been moved 0.05 m, which is 2.5 m/s in a 0.02 s frame. A throw on the
    // hand-over would therefore show up as velocity on the cube.
    rig.right.controller->SetPosition(between);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    EXPECT_FALSE(rig.left.grabber->HoldingItem()) << "the first hand's DidDrop ran";
    EXPECT_TRUE(cube.BeingHeld());
    EXPECT_EQ(cube.GetPrimaryGrabber(), rig.right.grabber);
    EXPECT_EQ(BodyVelocity(cube), eng::Vec3::Zero()) << "no throw on a hand-over";
}

// Each entry notes the hand and whether the cube counted as held at that moment. A take is heard
// while the cube is still free and a let-go while it is still held, so a listener sees the state
// from before the change.
TEST(GrabLifecycleTest, TheHoldsListenersHearEachHandTakeHoldAndLetGoBeforeTheSequencesRun) {
    GrabRig rig;
    const eng::Vec3 between{0.0f, 1.0f, 0.0f};
    Orvo::Grabbable& cube = rig.AddCube("Cube", between, [](eng::GameObject&, Orvo::Grabbable& g) {
        g.SecondaryGrabBehavior = Orvo::OtherGrabBehavior::SwapHands;
        g.GrabPhysics = Orvo::GrabPhysics::None;
    });
    std::vector<std::string> heard;
    // Accepts null, because OnLetGo passes a pointer that is null when the drop names no hand;
    // OnTakeHold passes a reference and so has a hand to name.
    const auto side = [](const Orvo::Grabber* g) { return !g ? "none" : g->HandSide == Orvo::ControllerHand::Left ? "left" : "right"; };
    cube.OnTakeHold.Add([&](Orvo::Grabber& g) { heard.push_back(std::string("take ") + side(&g) + (cube.BeingHeld() ? " held" : " free")); });
    cube.OnLetGo.Add([&](Orvo::Grabber* g) { heard.push_back(std::string("let go ") + side(g) + (cube.BeingHeld() ? " held" : " free")); });

    rig.left.controller->SetPosition(between);
    rig.SetGrip(rig.left, 1.0f);
    rig.Step(2);
    rig.right.controller->SetPosition(between);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);  // the right hand takes the object over from the left
    // No step runs between the two drops, so the closed grips cannot take the cube again, and the
    // second call finds it free. It is still announced, as "let go none free".
    cube.DropItem(false, false);
    cube.DropItem(nullptr, false, false);  // a drop without a hand
    // On the hand-over the left hand's let-go comes before the right hand's take, so the cube is
    // free in between and a listener does not see two holders at once.
    EXPECT_EQ(heard, (std::vector<std::string>{"take left free", "let go left held", "take right free", "let go right held",
                                               "let go none free"}));
}

// The left hand grabs first and the right joins it. When the left lets go, its own joint must be
// cleared, the right one's must stay, and the right hand must become the primary grabber. The last
// release then leaves neither a holder nor a link.
TEST(GrabLifecycleTest, ADualGrabKeepsBothHandsAndTheReleasedHandLetsGoOfTheObjectEntirely) {
    GrabRig rig;
    const eng::Vec3 between{0.0f, 1.0f, 0.0f};
    Orvo::Grabbable& rod = rig.AddCube("Rod", between, [](eng::GameObject&, Orvo::Grabbable& g) {
        g.SecondaryGrabBehavior = Orvo::OtherGrabBehavior::DualGrab;
    });
    rig.left.controller->SetPosition(between);
    rig.right.controller->SetPosition(between);
    rig.SetGrip(rig.left, 1.0f);
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    // The joint pointers are fetched once and read after both releases. This works because a
    // release clears the connected body and keeps the joint component.
    auto* leftJoint = rig.left.grabber->GetComponent<eng::ConfigurableJoint>();
    auto* rightJoint = rig.right.grabber->GetComponent<eng::ConfigurableJoint>();
    auto* body = rod.GetComponent<eng::Rigidbody>();
    ASSERT_EQ(rig.left.grabber->HeldGrabbable, &rod);
    ASSERT_EQ(rig.right.grabber->HeldGrabbable, &rod);
    EXPECT_EQ(leftJoint->ConnectedBody.Get(), body);
    EXPECT_EQ(rightJoint->ConnectedBody.Get(), body);

    rig.SetGrip(rig.left, 0.0f);
    rig.Step();
    EXPECT_FALSE(rig.left.grabber->HoldingItem());
    EXPECT_TRUE(rod.BeingHeld()) << "the other hand still holds it";
    EXPECT_EQ(leftJoint->ConnectedBody.Get(), nullptr) << "nothing of the released hand stays attached";
    EXPECT_EQ(rightJoint->ConnectedBody.Get(), body) << "the other hand keeps its link";
    EXPECT_EQ(rod.GetPrimaryGrabber(), rig.right.grabber);

    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
    EXPECT_FALSE(rod.BeingHeld());
    EXPECT_EQ(rightJoint->ConnectedBody.Get(), nullptr);
    EXPECT_EQ(rod.GetPrimaryGrabber(), nullptr);
}

// Ten runs: five combinations of physics mode and grab mechanic, each with either hand leaving
// first. The hand that stays must carry the box through a move, and its own release must then free
// the box fully.
TEST(GrabLifecycleTest, WhenOneHandOfADualGrabLetsGoTheOtherCarriesTheObjectOnAsASingleHandHold) {
    struct Case {
        const char* name;
        Orvo::GrabPhysics mode;
        Orvo::GrabType mechanic;
    };
    const Case cases[] = {
        {"kinematic, snap", Orvo::GrabPhysics::Kinematic, Orvo::GrabType::Snap},
        {"kinematic, precise", Orvo::GrabPhysics::Kinematic, Orvo::GrabType::Precise},
        {"joint, snap", Orvo::GrabPhysics::PhysicsJoint, Orvo::GrabType::Snap},
        {"velocity, precise", Orvo::GrabPhysics::Velocity, Orvo::GrabType::Precise},
        {"fixed joint, snap", Orvo::GrabPhysics::FixedJoint, Orvo::GrabType::Snap},
    };
    for (const Case& c : cases) {
        for (const bool firstLetsGo : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (firstLetsGo ? ", the first hand lets go" : ", the second hand lets go"));
            GrabRig rig(true);
            const eng::Vec3 at{0.0f, 1.0f, 0.0f};
            Orvo::Grabbable& box = rig.AddCube("Box", at, [&](eng::GameObject&, Orvo::Grabbable& g) {
                g.SecondaryGrabBehavior = Orvo::OtherGrabBehavior::DualGrab;
                g.GrabPhysics = c.mode;
                g.GrabMechanic = c.mechanic;
            });
            // The hands touch opposite faces; each holds where it would alone.
            rig.left.controller->SetPosition(at - eng::Vec3{0.04f, 0, 0});
            rig.right.controller->SetPosition(at + eng::Vec3{0.04f, 0, 0});
            rig.SetGrip(rig.left, 1.0f);
            rig.Step(2);
            rig.SetGrip(rig.right, 1.0f);
            // The longer wait gives the two-handed hold time to settle before one hand leaves.
            rig.Step(10);
            testing_support::GrabHand& leaving = firstLetsGo ? rig.left : rig.right;
            testing_support::GrabHand& staying = firstLetsGo ? rig.right : rig.left;
            ASSERT_EQ(staying.grabber->HeldGrabbable, &box);
            rig.SetGrip(leaving, 0.0f);
            rig.Step();
            ASSERT_FALSE(leaving.grabber->HoldingItem());
            EXPECT_TRUE(box.BeingHeld());
            // Measured after the first hand has left, so it is the place of the box at the start
            // of the single-handed hold. The hand's later move has no rotation, so the offset
            // stays valid as a world vector.
            const eng::Vec3 offset = box.GetTransform().GetPosition() - staying.controller->GetPosition();
            // The move is about 0.36 m long, far above the 0.02 m tolerance below, so a box that
            // stays behind or follows just part of the way fails. The extra 25 steps let a mode
            // that trails the hand catch up.
            rig.MoveHand(staying, staying.controller->GetPosition() + eng::Vec3{0.0f, 0.3f, 0.2f}, 25);
            rig.Step(25);
            // A snapped box is expected at the grabber itself and the offset is not used; a
            // precise one keeps the distance from the hand that it had when the other hand left.
            const eng::Vec3 expected = c.mechanic == Orvo::GrabType::Snap ? staying.grabber->GetTransform().GetPosition()
                                                                            : staying.controller->GetPosition() + offset;
            EXPECT_LT(eng::Vec3::Distance(box.GetTransform().GetPosition(), expected), 0.02f) << "it goes where the hand goes";
            EXPECT_TRUE(box.BeingHeld());

            rig.SetGrip(staying, 0.0f);
            rig.Step();
            EXPECT_FALSE(box.BeingHeld());
            // Must hold for the kinematic rows too: a flag saved while the first hand already held
            // the box would leave it frozen in the air.
            EXPECT_FALSE(box.GetComponent<eng::Rigidbody>()->IsKinematic);
            const float letGoAt = box.GetTransform().GetPosition().y;
            rig.Step(10);
            // Ten frames of 0.02 s make 0.2 s; from rest at 9.81 m/s² that is a fall of about 0.2
            // m. A remaining link to either hand would keep the box above the 0.1 m mark.
            EXPECT_LT(box.GetTransform().GetPosition().y, letGoAt - 0.1f) << "let go by both hands, it falls";
        }
    }
}

// Records every operation it hears, in order.
class Recorder : public Orvo::GrabbableEvents {
public:
    // Holds just the events overridden below. The tests compare the list exactly, so recording a
    // further event here changes what they must expect.
    std::vector<std::string> calls;
    bool sawJointOnGrab = false;
    void OnGrab(Orvo::Grabber* g) override {
        // Recorder does not set thisGrabber itself, so LastGrabber relies on the base class, and
        // its OnGrab has to run. The overrides below do not call their base versions.
        GrabbableEvents::OnGrab(g);
        // Read inside the callback, because afterwards one could no longer tell whether the joint
        // was connected before or after the receiver was told.
        sawJointOnGrab = g->GetComponent<eng::ConfigurableJoint>()->ConnectedBody.Get() != nullptr;
        calls.push_back("OnGrab");
    }
    void OnRelease() override { calls.push_back("OnRelease"); }
    void OnGrip(float) override { calls.push_back("OnGrip"); }
    void OnTrigger(float) override { calls.push_back("OnTrigger"); }
    void OnTriggerDown() override { calls.push_back("OnTriggerDown"); }
    void OnTriggerUp() override { calls.push_back("OnTriggerUp"); }
    void OnButton1() override { calls.push_back("OnButton1"); }
    void OnButton1Down() override { calls.push_back("OnButton1Down"); }
    void OnButton1Up() override { calls.push_back("OnButton1Up"); }
    void OnButton2() override { calls.push_back("OnButton2"); }
    void OnButton2Down() override { calls.push_back("OnButton2Down"); }
    void OnButton2Up() override { calls.push_back("OnButton2Up"); }
    Orvo::Grabber* LastGrabber() const { return thisGrabber.Get(); }
};

// Checks three moments of one hold: the grab is announced when the joint already has its body, the
// input of a frame arrives in a fixed order, and the release is the last thing heard.
TEST(GrabLifecycleTest, ReceiversHearTheGrabAfterTheSetUpAndEachHeldFramesInputInSlotOrder) {
    GrabRig rig;
    Recorder* recorder = nullptr;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [&](eng::GameObject& go, Orvo::Grabbable&) {
        recorder = &go.AddComponent<Recorder>();
    });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    EXPECT_TRUE(recorder->sawJointOnGrab);
    EXPECT_EQ(recorder->LastGrabber(), rig.right.grabber);

    // Drops the grab and the input of the first frames, so that the next list holds exactly one
    // frame.
    recorder->calls.clear();
    rig.right.device->SetFeature(eng::XRFeature::PrimaryButton, true);
    rig.right.device->SetFeature(eng::XRFeature::SecondaryButton, true);
    rig.SetTrigger(rig.right, 1.0f);
    rig.Step();
    // On the frame of a press both kinds of event arrive, the held one before the down one.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"OnGrip", "OnTrigger", "OnTriggerDown", "OnButton1",
                                                         "OnButton1Down", "OnButton2", "OnButton2Down"}));
    recorder->calls.clear();
    rig.right.device->SetFeature(eng::XRFeature::PrimaryButton, false);
    rig.right.device->SetFeature(eng::XRFeature::SecondaryButton, false);
    rig.SetTrigger(rig.right, 0.0f);
    rig.Step();
    // OnGrip and OnTrigger carry a value and are still sent when the trigger is at 0, whereas
    // OnButton1 and OnButton2 stop on the frame their buttons go up.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"OnGrip", "OnTrigger", "OnTriggerUp", "OnButton1Up", "OnButton2Up"}));

    recorder->calls.clear();
    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    // Guards back(), which is undefined on an empty vector. Just the last call is compared, so
    // input heard earlier in the release frame is allowed.
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.back(), "OnRelease");
}

TEST(GrabLifecycleTest, TwoHandsOnOneObjectGiveEachReceiverBothHandsInput) {
    GrabRig rig;
    Recorder* recorder = nullptr;
    const eng::Vec3 between{0.0f, 1.0f, 0.0f};
    rig.AddCube("Rod", between, [&](eng::GameObject& go, Orvo::Grabbable& g) {
        g.SecondaryGrabBehavior = Orvo::OtherGrabBehavior::DualGrab;
        recorder = &go.AddComponent<Recorder>();
    });
    rig.left.controller->SetPosition(between);
    rig.right.controller->SetPosition(between);
    rig.SetGrip(rig.left, 1.0f);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(3);
    recorder->calls.clear();
    rig.Step();
    // The list was cleared one step ago, so two OnGrip calls mean one from each hand within a
    // single frame.
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "OnGrip"), 2);
}

// The hand must notice that its object is gone on the step after the destruction. The cube
// reference is not used after that point.
TEST(GrabLifecycleTest, DestroyingAHeldObjectReleasesItWithoutAThrow) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition());
    int released = 0;
    rig.right.grabber->onReleaseEvent.AddListener([&](Orvo::Grabbable*) { ++released; });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    rig.scene->Destroy(&cube.GetGameObject());
    rig.Step();
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
    // Exactly one: the hand reports the release, and does not report it a second time while it
    // clears up.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(rig.right.grabber->GetComponent<eng::ConfigurableJoint>()->ConnectedBody.Get(), nullptr);
    EXPECT_EQ(rig.right.grabber->GetTransform().Find("Grab Transform"), nullptr) << "the grab marker goes too";
}

} // namespace

namespace {

// A visible hand model under the right controller, 5 cm in front of the grabber.
eng::Transform& AddHandModel(GrabRig& rig) {
    // The model hangs under the controller, beside the grabber. Callers run a step after this and
    // before a grab, so that the grabber has a rest pose to return the model to.
    eng::Transform& model = rig.scene->CreateObject("RightHandModel", rig.right.controller).GetTransform();
    model.SetLocalPosition({0.0f, 0.0f, 0.05f});
    rig.right.grabber->HandsGraphics = &model;
    return model;
}

TEST(GrabLifecycleTest, APreciseGrabPutsTheHandModelOnTheGrabPointAndTheDropPutsItBack) {
    GrabRig rig;
    eng::Transform& model = AddHandModel(rig);
    rig.Step();  // the grabber remembers the model's rest pose on its first frame
    ASSERT_NEAR(rig.right.grabber->HandsGraphicsGrabberOffset().z, 0.05f, 1e-5f);
    Orvo::Grabbable& cube = CubeWithPoints(rig, rig.right.controller->GetPosition(), {{"Handle", {0, 0.02f, 0}}});
    cube.GrabMechanic = Orvo::GrabType::Precise;
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    // A precise grab moves the hand model to the object. Its local z stays 0.05, now measured from
    // the grab point, so the model keeps its offset from whatever it is attached to.
    EXPECT_EQ(model.GetParent(), cube.GrabPoints[0].Get());
    EXPECT_NEAR(model.GetLocalPosition().z, 0.05f, 1e-5f);

    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    EXPECT_EQ(model.GetParent(), rig.right.controller);
    EXPECT_NEAR(model.GetLocalPosition().z, 0.05f, 1e-5f);
}

// Looks at the model's own active flag, which must go off with the grab and come back with the
// drop.
TEST(GrabLifecycleTest, AnObjectThatHidesTheHandHidesItWhileHeld) {
    GrabRig rig;
    eng::Transform& model = AddHandModel(rig);
    rig.Step();
    rig.AddCube("Cube", rig.right.controller->GetPosition(), [](eng::GameObject&, Orvo::Grabbable& g) { g.HideHandGraphics = true; });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    EXPECT_FALSE(model.GetGameObject().GetActiveSelf());
    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    EXPECT_TRUE(model.GetGameObject().GetActiveSelf());
}

// The lever is jointed to the world and cannot come to the hand, so the hand model goes to the
// lever instead. It lies 0.05 m from the hand, within the limit of 0.10 m.
TEST(GrabLifecycleTest, AJointedObjectSnappedIntoTheHandTakesTheHandModelOnceWithinTenCentimetres) {
    GrabRig rig;
    eng::Transform& model = AddHandModel(rig);
    rig.Step();
    Orvo::Grabbable& lever = rig.AddCube("Lever", rig.right.controller->GetPosition() + eng::Vec3{0.05f, 0, 0},
                                         [](eng::GameObject& go, Orvo::Grabbable& g) {
                                             g.ParentHandModel = true;
                                             g.GrabPhysics = Orvo::GrabPhysics::None;
                                             go.AddComponent<eng::FixedJoint>();  // fixed to the world
                                         });
    // Confirms that the joint makes the lever immovable; otherwise the hold below would test a
    // different case.
    ASSERT_FALSE(lever.CanBeMoved());
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(lever.BeingHeld());
    EXPECT_TRUE(lever.DidParentHands());
    EXPECT_EQ(model.GetParent(), &lever.GetTransform());
    EXPECT_NEAR(model.GetLocalPosition().z, 0.05f, 1e-5f) << "placed at the grabber's offset";
}

TEST(GrabLifecycleTest, TheEquippedObjectIsInTheHandOnTheFirstFrame) {
    GrabRig rig;
    Orvo::Grabbable& tool = rig.AddCube("Tool", {0, 0, 3});
    // Set before the first step, since the grabber acts on it when it starts. The tool lies 3 m
    // out along z, so it is not simply picked up where the hand is, and the closed grip keeps it
    // held.
    rig.right.grabber->EquipGrabbableOnStart = &tool;
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &tool);
    EXPECT_TRUE(tool.BeingHeld());
}

TEST(GrabLifecycleTest, ForceGrabAndForceReleaseActWithoutInput) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition());
    // Gives the hand time to find the cube within reach while the grip is still open.
    rig.Step(2);
    rig.right.grabber->ForceGrab = true;
    rig.Step();
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    // Cleared before the release is forced, so the two flags do not ask for opposite things in the
    // same step.
    rig.right.grabber->ForceGrab = false;
    rig.SetGrip(rig.right, 1.0f);  // the grip would keep holding
    rig.right.grabber->ForceRelease = true;
    rig.Step();
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
}

TEST(GrabLifecycleTest, AnObjectThatCannotBeDroppedStaysInTheHandUntilCodeDropsIt) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(),
                                        [](eng::GameObject&, Orvo::Grabbable& g) { g.CanBeDropped = false; });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step(3);
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &cube);
    // Takes effect within the call: the hand is checked without a further step.
    cube.DropItem(rig.right.grabber);
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
}

// The slide depends on the body being held, both to be grabbed and to stay in the hand. The two
// lie 0.6 m apart, so each hand deals with its own part.
TEST(GrabLifecycleTest, AJointedPartDropsWhenTheObjectItNeedsIsLetGo) {
    GrabRig rig;
    const eng::Vec3 between{0.0f, 1.0f, 0.0f};
    Orvo::Grabbable& body = rig.AddCube("Body", between + eng::Vec3{-0.3f, 0, 0});
    Orvo::Grabbable& slide = rig.AddCube("Slide", between + eng::Vec3{0.3f, 0, 0}, [&](eng::GameObject& go, Orvo::Grabbable& g) {
        g.OtherGrabbableMustBeGrabbed = &body;
        g.GrabPhysics = Orvo::GrabPhysics::None;
        go.AddComponent<eng::ConfigurableJoint>();
    });
    rig.left.controller->SetPosition(body.GetTransform().GetPosition());
    rig.right.controller->SetPosition(slide.GetTransform().GetPosition());
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    EXPECT_FALSE(slide.BeingHeld()) << "not a candidate while the body is not held";
    // The right grip opens and closes again later, so the second attempt is a new press made once
    // the body is held.
    rig.SetGrip(rig.right, 0.0f);
    rig.SetGrip(rig.left, 1.0f);
    rig.Step(2);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_TRUE(body.BeingHeld());
    ASSERT_TRUE(slide.BeingHeld());
    // The right grip stays closed, so the slide can only drop because the body was let go.
    rig.SetGrip(rig.left, 0.0f);
    rig.Step(2);
    EXPECT_FALSE(slide.BeingHeld());
    EXPECT_FALSE(rig.right.grabber->HoldingItem());
}

} // namespace

namespace {

TEST(GrabLifecycleTest, GrabbingAnotherObjectFirstReleasesTheOneInTheHand) {
    GrabRig rig;
    Orvo::Grabbable& first = rig.AddCube("First", rig.right.controller->GetPosition());
    Orvo::Grabbable& second = rig.AddCube("Second", {0, 0, 3});
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_EQ(rig.right.grabber->HeldGrabbable, &first);
    // Called directly and checked without a step, so the release of the first object and the grab
    // of the second both happen inside this call. The second lies elsewhere, which shows that the
    // call does not need the object at the hand.
    rig.right.grabber->GrabGrabbable(&second);
    EXPECT_FALSE(first.BeingHeld());
    EXPECT_TRUE(second.BeingHeld());
    EXPECT_EQ(rig.right.grabber->HeldGrabbable, &second);
}

// A release normally puts the kinematic flag back as it was before the grab, which would leave
// this body kinematic. The option overrides that and also lifts the constraints, so the body can
// move freely.
TEST(GrabLifecycleTest, ForceDisableKinematicOnDropFreesAFrozenKinematicBody) {
    GrabRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", rig.right.controller->GetPosition(), [](eng::GameObject& go, Orvo::Grabbable& g) {
        auto* body = go.GetComponent<eng::Rigidbody>();
        body->IsKinematic = true;
        body->Constraints = eng::RigidbodyConstraints::FreezeAll;
        g.ForceDisableKinematicOnDrop = true;
    });
    rig.SetGrip(rig.right, 1.0f);
    rig.Step(2);
    rig.SetGrip(rig.right, 0.0f);
    rig.Step();
    auto* body = cube.GetComponent<eng::Rigidbody>();
    EXPECT_FALSE(body->IsKinematic);
    EXPECT_EQ(body->Constraints, eng::RigidbodyConstraints::None);
}

} // namespace
