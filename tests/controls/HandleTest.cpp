// Handles on a jointed part: letting go snaps the handle home and hands its spin to the part (all of
// it, about the part's hinge), a hand that strays too far is let go only when the grabbable asks for
// it, the handle passes through whatever it has touched, and the visible handle model turns toward
// the hand within its range, only round its own axis.

#include "controls/HandleGFXHelper.h"
#include "controls/HandleHelper.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using eng::Quat;
using eng::Vec3;
using testing_support::ControlsRig;

// A lid body floating in the air with a handle on a mount 0.2 m above it, and a hand at the handle.
class HandleRig : public ControlsRig {
public:
    // The members are references set in declaration order, so each object exists before a
    // component or child is added to it. The handle hangs under the mount and the mount under the
    // lid, while home has no parent, so a test can shift home without moving the lid or the
    // handle.
    HandleRig()
        : lid(scene.CreateObject("Lid")),
          lidBody(lid.AddComponent<eng::Rigidbody>()),
          home(scene.CreateObject("HandleHome")),
          mount(scene.CreateObject("Mount", &lid.GetTransform())),
          handle(scene.CreateObject("Handle", &mount.GetTransform())),
          grab(handle.AddComponent<Orvo::Grabbable>()),
          handleBody(handle.AddComponent<eng::Rigidbody>()),
          helper(handle.AddComponent<Orvo::HandleHelper>()),
          hand(Hand("Hand", {0, 1.2f, 0})) {
        lid.GetTransform().SetPosition({0, 1, 0});
        lid.AddComponent<eng::BoxCollider>().Size = {0.6f, 0.05f, 0.6f};
        lidBody.UseGravity = false;
        // Without gravity or angular drag nothing wears down the lid's spin before a test reads
        // it.
        lidBody.AngularDrag = 0;
        home.GetTransform().SetPosition({0, 1.2f, 0});
        // The lid stands at y = 1, so the mount, and the handle on it, come to 1 + 0.2 = 1.2, the
        // height given to home and to the hand. Change one of these and the handle no longer
        // starts at its place.
        mount.GetTransform().SetLocalPosition({0, 0.2f, 0});
        handle.AddComponent<eng::SphereCollider>().Radius = 0.03f;
        handleBody.UseGravity = false;
        grab.GrabPhysics = Orvo::GrabPhysics::None;  // the test moves the handle itself
        grab.ParentToHands = false;
        helper.ParentRigid = &lidBody;
        helper.HandleTransform = &home.GetTransform();
        Step();
    }

    eng::GameObject& lid;
    eng::Rigidbody& lidBody;
    eng::GameObject& home;
    eng::GameObject& mount;
    eng::GameObject& handle;
    Orvo::Grabbable& grab;
    eng::Rigidbody& handleBody;
    Orvo::HandleHelper& helper;
    Orvo::Grabber& hand;
};

TEST(HandleHelper, ReleaseSnapsHomeAndHandsTwentyTimesTheSpinToTheParent) {
    HandleRig rig;
    rig.Hold(rig.hand, rig.grab);
    // The offset and the spin are set again before each of the five frames, so every held frame
    // starts with the same values, whatever the frame before did to them.
    for (int i = 0; i < 5; ++i) {
        rig.handle.GetTransform().SetLocalPosition({0.05f, 0.05f, 0});
        rig.handleBody.SetAngularVelocity({0, 0.5f, 0});
        rig.Step();
    }
    // The scale is spoiled on purpose, so that the check for a scale of one shows the release
    // restoring it.
    rig.handle.GetTransform().SetLocalScale({2, 2, 2});
    rig.Release(rig.hand);
    rig.handleBody.SetAngularVelocity({0, 0.5f, 0});  // as it was in the last held step
    rig.Step();

    // The lid gets twenty times the handle's spin about the same axis: 20 * 0.5 = 10.
    EXPECT_NEAR(rig.lidBody.GetAngularVelocity().y, 10.0f, 0.05f);
    EXPECT_NEAR(rig.lidBody.GetAngularVelocity().x, 0.0f, 0.05f);
    const eng::Transform& t = rig.handle.GetTransform();
    EXPECT_LT(t.GetLocalPosition().Magnitude(), 0.01f) << "back at its place on the part";
    EXPECT_EQ(t.GetLocalScale(), Vec3::One());
    // The spin is handed over, not shared: the handle itself must be at rest afterwards.
    EXPECT_LT(rig.handleBody.GetAngularVelocity().Magnitude(), 0.01f);
}

TEST(HandleHelper, APartOnAHingeTurnsAboutItWithAllOfTheSpinHandedOver) {
    HandleRig rig;
    auto& hinge = rig.lid.AddComponent<eng::HingeJoint>();
    hinge.Anchor = {-0.3f, 0, 0};  // along the lid's edge, as a door hangs
    hinge.Axis = Vec3::Up();
    rig.Step();
    rig.Hold(rig.hand, rig.grab);
    rig.handleBody.SetAngularVelocity({0, 0.5f, 0});
    rig.Step();
    rig.Release(rig.hand);
    rig.handleBody.SetAngularVelocity({0, 0.5f, 0});
    rig.Step();
    // A spin about the lid's own centre would mostly be taken up by the hinge (a quarter of it left).
    EXPECT_NEAR(rig.lidBody.GetAngularVelocity().y, 10.0f, 0.3f);
    rig.Step();
    EXPECT_NEAR(rig.lidBody.GetAngularVelocity().y, 10.0f, 0.3f) << "and goes on turning so";
}

struct StrayCase {
    // The handle strays 0.3 m in each case. A limit of 0.5 is not reached and 0.2 is passed, while
    // 0 switches the check off instead of letting go at the slightest distance.
    float breakDistance;
    bool stillHeld;
    // GoogleTest finds this friend by argument lookup and prints its text for a failing case
    // instead of raw bytes.
    friend void PrintTo(const StrayCase& c, std::ostream* os) { *os << "break distance " << c.breakDistance; }
};

class HandleStray : public ::testing::TestWithParam<StrayCase> {};

TEST_P(HandleStray, HandleFarFromItsPlaceIsLetGoOnlyWithABreakDistance) {
    HandleRig rig;
    rig.grab.BreakDistance = GetParam().breakDistance;
    rig.Hold(rig.hand, rig.grab);
    rig.Step();
    ASSERT_TRUE(rig.grab.BeingHeld());
    // The handle is pulled 0.3 m from where it belongs, the hand with it.
    rig.home.GetTransform().SetPosition({0.3f, 1.2f, 0});
    rig.Step(3);
    EXPECT_EQ(rig.grab.BeingHeld(), GetParam().stillHeld);
    EXPECT_EQ(rig.hand.HoldingItem(), GetParam().stillHeld);
}

INSTANTIATE_TEST_SUITE_P(Distances, HandleStray,
                         ::testing::Values(StrayCase{0.0f, true}, StrayCase{0.5f, true}, StrayCase{0.2f, false}));

TEST(HandleHelper, PassesThroughWhatItHasTouchedOnce) {
    HandleRig rig;
    // A kinematic handle is not pushed aside by the block, so the block can only get past by going
    // through it.
    rig.handleBody.IsKinematic = true;
    // The hand goes well out of the block's path, so that it cannot catch it.
    rig.hand.GetTransform().SetPosition({2, 0, 0});
    eng::GameObject& block = rig.scene.CreateObject("Block");
    block.GetTransform().SetPosition({0, 1.4f, 0});
    block.AddComponent<eng::BoxCollider>().Size = {0.05f, 0.05f, 0.05f};
    block.AddComponent<eng::Rigidbody>();
    rig.StepSeconds(1.0f);
    // Resting on the handle the block's centre would be at 1.2 + 0.03 + 0.025 = 1.255, and resting
    // on the lid at 1 + 0.025 + 0.025 = 1.05. A limit of 1.1 tells the two apart.
    EXPECT_LT(block.GetTransform().GetPosition().y, 1.1f) << "the block fell through the handle onto the lid";
}

TEST(HandleGFXHelper, TurnsTowardItsTargetWithinItsRange) {
    ControlsRig rig;
    eng::GameObject& model = rig.scene.CreateObject("HandleModel");
    model.GetTransform().SetPosition({0, 1, 0});
    model.GetTransform().SetLocalEulerAngles({0, 250, 0});
    eng::GameObject& target = rig.scene.CreateObject("Rest");
    auto& gfx = model.AddComponent<Orvo::HandleGFXHelper>();
    gfx.LookAt = &target.GetTransform();
    struct Case {
        float heading;  // where the target lies seen from the model, degrees about y
        float endsAt;
    };
    // The range runs from 215 to 270 degrees. Headings 240 and 260 lie inside and are reached,
    // while 180 stops at 215 and 300 at 270. The cases share one model, so each turn starts where
    // the last one ended.
    for (Case c : {Case{240, 240}, Case{180, 215}, Case{300, 270}, Case{260, 260}}) {
        // The heading turns the forward vector about y, which puts the target 1 m from the model
        // at the model's own height. Heading 180, for example, gives (0, 1, -1).
        target.GetTransform().SetPosition(Vec3{0, 1, 0} + Quat::Euler({0, c.heading, 0}) * Vec3{0, 0, 1});
        rig.StepSeconds(3.0f);
        EXPECT_NEAR(model.GetTransform().GetLocalEulerAngles().y, c.endsAt, 0.5f) << "target at " << c.heading;
    }
}

TEST(HandleGFXHelper, TurnsOnlyAsFarAsItsTargetLiesRoundItsAxisNotOffItsPlane) {
    ControlsRig rig;
    // A model on a pivot tilted as a door's handle is, so that it turns about a level axis.
    eng::GameObject& pivot = rig.scene.CreateObject("HandlePivot");
    pivot.GetTransform().SetPositionAndRotation({0, 1, 0}, Quat::Euler({-90, 180, 0}));
    eng::GameObject& model = rig.scene.CreateObject("HandleModel", &pivot.GetTransform());
    model.GetTransform().SetLocalEulerAngles({0, 270, 0});
    eng::GameObject& target = rig.scene.CreateObject("Rest");
    auto& gfx = model.AddComponent<Orvo::HandleGFXHelper>();
    gfx.LookAt = &target.GetTransform();
    struct Case {
        float heading;  // round the model's axis, degrees
        float off;      // along the axis, metres (out of the plane it turns in)
        float endsAt;
    };
    for (Case c : {Case{270, 0.15f, 270}, Case{240, 0.15f, 240}, Case{240, -0.3f, 240}, Case{225, 0.02f, 225}, Case{300, 0.1f, 270}}) {
        const Vec3 local = Quat::Euler({0, c.heading, 0}) * Vec3{0, 0, 0.2f} + Vec3{0, c.off, 0};
        target.GetTransform().SetPosition(pivot.GetTransform().TransformPoint(local));
        rig.StepSeconds(3.0f);
        EXPECT_NEAR(model.GetTransform().GetLocalEulerAngles().y, c.endsAt, 0.1f) << "target at " << c.heading << ", " << c.off
                                                                                 << " m off";
    }
}

TEST(HandleGFXHelper, FollowsTheHandThatHoldsTheHandle) {
    ControlsRig rig;
    eng::GameObject& handle = rig.scene.CreateObject("Handle");
    handle.GetTransform().SetPosition({0, 1, 0});
    auto& grab = handle.AddComponent<Orvo::Grabbable>();
    grab.GrabPhysics = Orvo::GrabPhysics::None;
    grab.ParentToHands = false;
    eng::GameObject& model = rig.scene.CreateObject("HandleModel");
    model.GetTransform().SetPosition({0, 1, 0});
    // The model already faces the rest target, so any turn during the hold is due to the hand.
    model.GetTransform().SetLocalEulerAngles({0, 270, 0});
    eng::GameObject& rest = rig.scene.CreateObject("Rest");
    rest.GetTransform().SetPosition({-1, 1, 0});  // heading 270
    auto& gfx = model.AddComponent<Orvo::HandleGFXHelper>();
    gfx.LookAt = &rest.GetTransform();
    gfx.HandleGrabbable = &grab;
    // Heading 235 is within the model's range and 35 degrees from the rest target, so following
    // the wrong one of the two cannot pass.
    Orvo::Grabber& hand = rig.Hand("Hand", Vec3{0, 1, 0} + Quat::Euler({0, 235, 0}) * Vec3{0, 0, 0.3f});
    rig.Hold(hand, grab);
    rig.StepSeconds(2.0f);
    EXPECT_NEAR(model.GetTransform().GetLocalEulerAngles().y, 235, 0.5f);
    rig.Release(hand);
    rig.StepSeconds(3.0f);
    EXPECT_NEAR(model.GetTransform().GetLocalEulerAngles().y, 270, 0.5f) << "back to the rest target";
}

} // namespace
