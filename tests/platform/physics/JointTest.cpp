// Hinge limits and angle, and the configurable joint's position drive.

#include "PhysicsTestSupport.h"

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"

#include <gtest/gtest.h>

namespace {

using eng::Quat;
using eng::Vec3;

struct HingeCase {
    Vec3 axis;
    float expectedAngle;  // gravity swings the plank's free end down onto one of the limits
};

class HingeLimits : public ::testing::TestWithParam<HingeCase> {};

TEST_P(HingeLimits, HingeStopsAtItsLimitAndReportsItsAngle) {
    physics_test::PhysicsScene s;
    // A 1 m plank hinged to the world at its left end; gravity turns it about -z.
    eng::GameObject& plank = s.Box("Plank", {0.5f, 2, 0}, {1, 0.1f, 0.1f});
    s.Body(plank);
    auto& hinge = plank.AddComponent<eng::HingeJoint>();
    hinge.Anchor = {-0.5f, 0, 0};
    hinge.Axis = GetParam().axis;
    hinge.UseLimits = true;
    hinge.Limits = {-20.0f, 40.0f};
    s.Run(2.5f);
    for (int i = 0; i < 25; ++i) {  // and stays there
        s.Frame();
        ASSERT_NEAR(hinge.GetAngle(), GetParam().expectedAngle, 1.0f);
    }
    Quat expected = Quat::AngleAxis(hinge.GetAngle(), GetParam().axis);
    EXPECT_LT(Quat::Angle(plank.GetTransform().GetRotation(), expected), 1.0f);
    Vec3 pivot = plank.GetTransform().TransformPoint({-0.5f, 0, 0});
    EXPECT_LT(Vec3::Distance(pivot, {0, 2, 0}), 0.01f);  // still on its hinge
}

// About +z the fall is a negative angle and stops at Min; about -z it is positive and stops at Max.
INSTANTIATE_TEST_SUITE_P(Axes, HingeLimits,
                         ::testing::Values(HingeCase{Vec3::Forward(), -20.0f}, HingeCase{Vec3::Back(), 40.0f}));

class PositionDrive : public ::testing::TestWithParam<float> {};

TEST_P(PositionDrive, DrivePullsTheBodyToTheAnchor) {
    const float spring = GetParam();
    physics_test::PhysicsScene s;
    s.world.SetGravity(Vec3::Zero());
    const Vec3 start{1, 0.5f, 0.3f};
    eng::GameObject& ball = s.Sphere("Ball", start, 0.1f);
    eng::Rigidbody& rb = s.Body(ball);
    auto& joint = ball.AddComponent<eng::ConfigurableJoint>();
    joint.AutoConfigureConnectedAnchor = false;
    joint.ConnectedAnchor = Vec3::Zero();  // a world point: there is no connected body
    joint.XDrive = joint.YDrive = joint.ZDrive = {spring, 20.0f};
    s.Run(3.0f);
    if (spring > 0.0f) {
        EXPECT_LT(rb.GetPosition().Magnitude(), 0.01f);
    } else {
        EXPECT_LT(Vec3::Distance(rb.GetPosition(), start), 1e-4f);
    }
}

// Without a spring the drive holds nothing.
INSTANTIATE_TEST_SUITE_P(Springs, PositionDrive, ::testing::Values(200.0f, 0.0f));

} // namespace
