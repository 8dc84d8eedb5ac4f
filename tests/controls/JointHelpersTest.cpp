// Holding chosen axes of a jointed part at their start values, and clamping a local position.

#include "controls/ConstrainLocalPosition.h"
#include "controls/JointHelper.h"
#include "platform/scene/Transform.h"
#include "tests/controls/ControlsRig.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec3;
using testing_support::ControlsRig;

TEST(JointHelper, LockedAxesReturnToTheirStartAfterEachFrame) {
    ControlsRig rig;
    eng::GameObject& part = rig.scene.CreateObject("Part");
    part.GetTransform().SetLocalPosition({1, 2, 3});
    part.GetTransform().SetLocalEulerAngles({10, 20, 30});
    auto& helper = part.AddComponent<Orvo::JointHelper>();
    helper.LockYPosition = true;
    helper.LockZRotation = true;
    // The first frame records the start values to return to, so the part must be placed and its
    // axes chosen before it.
    rig.Step();

    // Every axis is moved, locked or not, so the test sees both that locked ones return and that
    // free ones keep the new value.
    part.GetTransform().SetLocalPosition({4, 5, 6});
    part.GetTransform().SetLocalEulerAngles({15, 25, 35});
    part.GetTransform().SetLocalScale({2, 2, 2});
    rig.Step();
    const eng::Transform& t = part.GetTransform();
    EXPECT_EQ(t.GetLocalPosition(), (Vec3{4, 2, 6}));
    // The angles pass through a rotation and back, so they are compared with a small tolerance.
    EXPECT_NEAR(t.GetLocalEulerAngles().x, 15, 1e-3f);
    EXPECT_NEAR(t.GetLocalEulerAngles().y, 25, 1e-3f);
    EXPECT_NEAR(t.GetLocalEulerAngles().z, 30, 1e-3f);
    EXPECT_EQ(t.GetLocalScale(), Vec3::One()) << "scale is locked on every axis by default";
}

TEST(ConstrainLocalPosition, ClampsOnlyTheChosenAxes) {
    ControlsRig rig;
    eng::GameObject& part = rig.scene.CreateObject("Part");
    auto& clamp = part.AddComponent<Orvo::ConstrainLocalPosition>();
    clamp.ConstrainLocalX = true;
    clamp.LocalXMin = -0.1f;
    clamp.LocalXMax = 0.2f;
    // The z limits are left at their defaults, which the cases show to be -1 and 1.
    clamp.ConstrainLocalZ = true;
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // The first two cases pass the upper and the lower limits, and the third lies inside them and
    // must come back unchanged. The y axis is not chosen, so 5 and -5 go through.
    for (Case c : {Case{{0.5f, 5, -3}, {0.2f, 5, -1}}, Case{{-0.5f, -5, 3}, {-0.1f, -5, 1}}, Case{{0.05f, 0, 0.5f}, {0.05f, 0, 0.5f}}}) {
        part.GetTransform().SetLocalPosition(c.in);
        rig.Step();
        EXPECT_EQ(part.GetTransform().GetLocalPosition(), c.out);
    }
}

} // namespace
