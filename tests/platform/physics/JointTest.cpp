// Hinge limits, their bounce and the angle; the configurable joint's position and velocity drives and
// its limits; joints breaking.

#include "PhysicsTestSupport.h"

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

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

// A plank hinged at its left end swings down onto its -20° limit; how fast it comes back up.
class HingeBounce : public ::testing::TestWithParam<float> {};

TEST_P(HingeBounce, ReboundSpeedFollowsTheLimitsBounciness) {
    const float bounciness = GetParam();
    physics_test::PhysicsScene s;
    eng::GameObject& plank = s.Box("Plank", {0.5f, 2, 0}, {1, 0.1f, 0.1f});
    s.Body(plank).AngularDrag = 0.0f;
    auto& hinge = plank.AddComponent<eng::HingeJoint>();
    hinge.Anchor = {-0.5f, 0, 0};
    hinge.Axis = Vec3::Forward();
    hinge.UseLimits = true;
    hinge.Limits = {-20.0f, 40.0f, bounciness};
    float incoming = 0.0f;  // fastest swing down before the limit, degrees per second
    float rebound = 0.0f;   // fastest swing back up after it
    bool hit = false;
    for (int i = 0; i < 60; ++i) {
        s.Frame();
        const float v = hinge.GetVelocity();
        hit = hit || (v >= 0.0f && incoming < 0.0f);
        if (hit) {
            rebound = std::max(rebound, v);
        } else {
            incoming = std::min(incoming, v);
        }
    }
    ASSERT_LT(incoming, -100.0f);
    EXPECT_NEAR(rebound / -incoming, bounciness, 0.08f);
}

INSTANTIATE_TEST_SUITE_P(Bounciness, HingeBounce, ::testing::Values(0.0f, 0.5f, 1.0f));

struct VelocityCase {
    const char* name;
    bool angular;
    Vec3 target;        // TargetVelocity or TargetAngularVelocity, joint axes
    Vec3 expected;      // the body's velocity or angular velocity once settled (world = joint axes here)
};

void PrintTo(const VelocityCase& c, std::ostream* os) { *os << c.name; }

class VelocityDrive : public ::testing::TestWithParam<VelocityCase> {};

// A drive with a damper and no spring moves a free joint at its target rate, in the sense the position
// and rotation targets move it (the own body goes the opposite way, as it settles at -TargetPosition).
TEST_P(VelocityDrive, DamperOnlyDriveReachesTheTargetRate) {
    const VelocityCase& c = GetParam();
    physics_test::PhysicsScene s;
    s.world.SetGravity(Vec3::Zero());
    eng::GameObject& ball = s.Sphere("Ball", Vec3::Zero(), 0.1f);
    eng::Rigidbody& rb = s.Body(ball);
    rb.AngularDrag = 0.0f;
    auto& joint = ball.AddComponent<eng::ConfigurableJoint>();
    const eng::JointDrive damperOnly{0.0f, 5.0f};
    if (c.angular) {
        joint.AngularXDrive = joint.AngularYZDrive = damperOnly;
        joint.TargetAngularVelocity = c.target;
    } else {
        joint.XDrive = joint.YDrive = joint.ZDrive = damperOnly;
        joint.TargetVelocity = c.target;
    }
    s.Run(2.0f);
    const Vec3 reached = c.angular ? rb.GetAngularVelocity() : rb.GetVelocity();
    EXPECT_LT(Vec3::Distance(reached, c.expected), 0.05f * c.expected.Magnitude())
        << reached.x << ", " << reached.y << ", " << reached.z;
    // Without a target the same damper holds the body still.
    joint.TargetVelocity = joint.TargetAngularVelocity = Vec3::Zero();
    s.Run(2.0f);
    EXPECT_LT((c.angular ? rb.GetAngularVelocity() : rb.GetVelocity()).Magnitude(), 0.05f * c.expected.Magnitude());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, VelocityDrive,
    ::testing::Values(VelocityCase{"Linear", false, {0.5f, 0, -0.25f}, {-0.5f, 0, 0.25f}},
                      VelocityCase{"Angular", true, {2.0f, 0, 0}, {-2.0f, 0, 0}}),
    [](const ::testing::TestParamInfo<VelocityCase>& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    eng::ConfigurableJointMotion x, y, z;
    float maxDistance;  // from the anchor, once the body has been thrown diagonally against the limit
    float maxX;         // along x alone
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LinearLimit : public ::testing::TestWithParam<LimitCase> {};

// A ball on a 0.5 m linear limit thrown along (1, 1, 1): one limited axis stops x alone; two or three
// keep the distance in those axes within the limit, not a box around it.
TEST_P(LinearLimit, LimitedAxesShareOneDistance) {
    const LimitCase& c = GetParam();
    physics_test::PhysicsScene s;
    s.world.SetGravity(Vec3::Zero());
    eng::GameObject& ball = s.Sphere("Ball", Vec3::Zero(), 0.05f);
    eng::Rigidbody& rb = s.Body(ball);
    auto& joint = ball.AddComponent<eng::ConfigurableJoint>();
    joint.XMotion = c.x;
    joint.YMotion = c.y;
    joint.ZMotion = c.z;
    joint.AngularXMotion = joint.AngularYMotion = joint.AngularZMotion = eng::ConfigurableJointMotion::Locked;
    joint.LinearLimit.Limit = 0.5f;
    rb.SetVelocity({1, 1, 1});
    float farthest = 0.0f;
    float farthestX = 0.0f;
    for (int i = 0; i < 100; ++i) {
        s.Frame();
        Vec3 p = rb.GetPosition();
        Vec3 limited{c.x == eng::ConfigurableJointMotion::Limited ? p.x : 0.0f,
                     c.y == eng::ConfigurableJointMotion::Limited ? p.y : 0.0f,
                     c.z == eng::ConfigurableJointMotion::Limited ? p.z : 0.0f};
        farthest = std::max(farthest, limited.Magnitude());
        farthestX = std::max(farthestX, p.x);
    }
    EXPECT_GT(farthest, 0.45f);  // it did reach the limit
    EXPECT_LT(farthest, c.maxDistance + 0.02f);
    EXPECT_LT(farthestX, c.maxX + 0.02f);
}

using Motion = eng::ConfigurableJointMotion;
INSTANTIATE_TEST_SUITE_P(
    Axes, LinearLimit,
    ::testing::Values(LimitCase{"OneAxis", Motion::Limited, Motion::Free, Motion::Free, 0.5f, 0.5f},
                      LimitCase{"TwoAxes", Motion::Limited, Motion::Limited, Motion::Free, 0.5f, 0.36f},
                      LimitCase{"ThreeAxes", Motion::Limited, Motion::Limited, Motion::Limited, 0.5f, 0.29f}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Hears of its object's joints breaking.
class BreakListener : public eng::Component {
public:
    void OnJointBreak(float breakForce) override { forces.push_back(breakForce); }
    std::vector<float> forces;
};

class JointBreak : public ::testing::TestWithParam<float> {};

// A 1 kg ball hangs from a fixed joint; its weight (9.81 N) breaks a weaker joint at once.
TEST_P(JointBreak, JointBreaksUnderLoadTellsItsObjectAndIsRemoved) {
    const float breakForce = GetParam();
    const bool breaks = breakForce < 9.81f;
    physics_test::PhysicsScene s;
    eng::GameObject& ball = s.Sphere("Ball", {0, 2, 0}, 0.1f);
    eng::Rigidbody& rb = s.Body(ball);
    auto& joint = ball.AddComponent<eng::FixedJoint>();
    joint.BreakForce = breakForce;
    eng::Ref<eng::FixedJoint> handle = &joint;
    auto& listener = ball.AddComponent<BreakListener>();
    auto& bystander = s.Sphere("Bystander", {3, 2, 0}, 0.1f).AddComponent<BreakListener>();
    s.Run(1.0f);
    if (breaks) {
        ASSERT_EQ(listener.forces.size(), 1u);
        EXPECT_GE(listener.forces[0], breakForce);
        EXPECT_FALSE(handle);
        EXPECT_LT(rb.GetPosition().y, 0.0f);  // fell once free
    } else {
        EXPECT_TRUE(listener.forces.empty());
        EXPECT_TRUE(handle);
        EXPECT_NEAR(rb.GetPosition().y, 2.0f, 0.01f);
    }
    EXPECT_TRUE(bystander.forces.empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, JointBreak, ::testing::Values(5.0f, 50.0f));

} // namespace
