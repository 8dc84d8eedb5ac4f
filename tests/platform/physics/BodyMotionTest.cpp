// Rigid bodies under gravity, forces of each mode, explosions and the cap on angular speed.

#include "PhysicsTestSupport.h"

#include "platform/core/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using eng::ForceMode;
using eng::Vec3;
using physics_test::PhysicsScene;

TEST(BodyMotion, DroppedBodyFallsHalfGTSquaredInOneSecond) {
    // 100 Hz: the step-wise integration overshoots ½gt² by 1/steps, 1 % after one second.
    PhysicsScene s(0.01f);
    eng::GameObject& ball = s.Sphere("Ball", {0, 100, 0});
    eng::Rigidbody& rb = s.Body(ball);
    s.Run(1.0f);
    float expected = 0.5f * 9.81f;
    EXPECT_NEAR(100.0f - ball.GetTransform().GetPosition().y, expected, expected * 0.02f);
    EXPECT_NEAR(rb.GetVelocity().y, -9.81f, 9.81f * 0.02f);
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // after one 0.02 s step of a push of 2 along x
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByModeAndMass) {
    const ForceCase& c = GetParam();
    PhysicsScene s;
    eng::Rigidbody& rb = s.Body(s.Sphere("Ball", {0, 0, 0}), c.mass);
    rb.UseGravity = false;
    rb.AddForce({2, 0, 0}, c.mode);
    s.Frame();
    EXPECT_NEAR(rb.GetVelocity().x, c.expectedSpeed, c.expectedSpeed * 1e-3f);
    EXPECT_NEAR(rb.GetVelocity().y, 0.0f, 1e-6f);
}

// Velocity changes and accelerations ignore the mass; impulses and forces are divided by it.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::VelocityChange, 0.5f, 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 20.0f, 2.0f},
                                           ForceCase{ForceMode::Impulse, 0.5f, 4.0f},
                                           ForceCase{ForceMode::Impulse, 20.0f, 0.1f},
                                           ForceCase{ForceMode::Acceleration, 0.5f, 0.04f},
                                           ForceCase{ForceMode::Acceleration, 20.0f, 0.04f},
                                           ForceCase{ForceMode::Force, 0.5f, 0.08f},
                                           ForceCase{ForceMode::Force, 20.0f, 0.002f}));

TEST(BodyMotion, AFrozenAxisStaysStillWhenItsVelocityIsSet) {
    struct Case {
        const char* name;
        eng::RigidbodyConstraints constraints;
        Vec3 moves;  // 1 on the axes that move, 0 on the frozen ones
        Vec3 turns;
    };
    const Case cases[] = {
        {"position frozen", eng::RigidbodyConstraints::FreezePosition, {0, 0, 0}, {1, 1, 1}},
        {"y frozen", eng::RigidbodyConstraints::FreezePositionY, {1, 0, 1}, {1, 1, 1}},
        {"rotation but y frozen", eng::RigidbodyConstraints::FreezeRotationX | eng::RigidbodyConstraints::FreezeRotationZ,
         {1, 1, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        for (const bool beforeTheFirstStep : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (beforeTheFirstStep ? ", set before the first step" : ""));
            PhysicsScene s;
            eng::GameObject& ball = s.Sphere("Ball", {0, 0, 0});
            eng::Rigidbody& rb = s.Body(ball);
            rb.UseGravity = false;
            rb.Constraints = c.constraints;
            if (!beforeTheFirstStep) s.Frame();
            rb.SetVelocity({1, 2, 3});
            rb.SetAngularVelocity({1, 2, 3});
            s.Frame();
            const Vec3 moved = ball.GetTransform().GetPosition();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(moved[axis] != 0.0f, c.moves[axis] != 0.0f) << "axis " << axis;
                EXPECT_EQ(rb.GetVelocity()[axis] != 0.0f, c.moves[axis] != 0.0f) << "axis " << axis;
                EXPECT_EQ(rb.GetAngularVelocity()[axis] != 0.0f, c.turns[axis] != 0.0f) << "axis " << axis;
            }
        }
    }
}

TEST(BodyMotion, ExplosionPushesOnlyBodiesWithinItsRadius) {
    PhysicsScene s;
    s.world.SetGravity(Vec3::Zero());
    eng::Rigidbody* bodies[3];
    const float distances[3] = {1.0f, 3.0f, 7.0f};
    for (int i = 0; i < 3; ++i) bodies[i] = &s.Body(s.Sphere("Ball" + std::to_string(i), {distances[i], 0, 0}, 0.25f));
    for (eng::Rigidbody* rb : bodies) rb->AddExplosionForce(10.0f, Vec3::Zero(), 5.0f, 0.0f, ForceMode::Impulse);
    s.Frame();
    Vec3 near = bodies[0]->GetVelocity();
    Vec3 middle = bodies[1]->GetVelocity();
    EXPECT_GT(near.x, middle.x);      // falls off with distance
    EXPECT_GT(middle.x, 0.0f);        // away from the centre
    EXPECT_NEAR(near.y, 0.0f, 1e-4f);
    EXPECT_EQ(bodies[2]->GetVelocity(), Vec3::Zero());
}

struct SpinCase {
    float cap;            // MaxAngularVelocity, rad/s
    float expectedSpeed;  // after being spun at 20 rad/s and twisted harder for a while
};

class AngularCap : public ::testing::TestWithParam<SpinCase> {};

TEST_P(AngularCap, BodyNeverTurnsFasterThanItsCap) {
    PhysicsScene s;
    s.world.SetGravity(Vec3::Zero());
    eng::Rigidbody& rb = s.Body(s.Box("Crate", Vec3::Zero(), {0.5f, 0.5f, 0.5f}));
    rb.AngularDrag = 0.0f;
    rb.MaxAngularVelocity = GetParam().cap;
    rb.SetAngularVelocity({0, 20, 0});
    for (int i = 0; i < 25; ++i) {
        rb.AddTorque({0, 0.2f, 0.1f}, ForceMode::VelocityChange);
        s.Frame();
        ASSERT_LE(rb.GetAngularVelocity().Magnitude(), std::min(GetParam().cap, 25.2f) + 1e-3f);
    }
    EXPECT_NEAR(rb.GetAngularVelocity().Magnitude(), GetParam().expectedSpeed, 0.01f);
    // The step moves the body by the capped speed too, not by what it was asked to turn at.
    rb.AddTorque({0, 50, 0}, ForceMode::VelocityChange);
    const eng::Quat before = rb.GetRotation();
    s.Frame();
    const float turned = eng::Quat::Angle(before, rb.GetRotation()) * eng::Mathf::Deg2Rad;
    EXPECT_LE(turned, std::min(GetParam().cap, 80.0f) * 0.02f + 1e-3f);
}

// Uncapped, the twists add up (25 × √(0.2² + 0.1²) on top of 20, mostly along y); capped, the speed
// stays at the cap; a cap of 0 stops the body turning at all.
INSTANTIATE_TEST_SUITE_P(Caps, AngularCap,
                         ::testing::Values(SpinCase{std::numeric_limits<float>::infinity(), 25.1246891f},
                                           SpinCase{7.0f, 7.0f}, SpinCase{0.0f, 0.0f}));

} // namespace
