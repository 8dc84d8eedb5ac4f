// The capsule mover: sliding along walls, slopes within and beyond the limit, steps, grounding.

#include "PhysicsTestSupport.h"

#include "platform/physics/CharacterController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::CharacterController;
using eng::CollisionFlags;
using eng::Quat;
using eng::Vec3;

constexpr float kStartY = 1.0f;   // capsule centre, 1.8 m tall, just above the floor at y = 0
constexpr float kRestY = 0.92f;   // standing on the floor: half the height plus the skin

class Mover : public ::testing::Test {
protected:
    Mover() : player(s.scene.CreateObject("Player")), controller(player.AddComponent<CharacterController>()) {
        s.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        player.GetTransform().SetPosition({0, kStartY, 0});
        controller.Height = 1.8f;
        controller.Radius = 0.3f;
        controller.SkinWidth = 0.02f;
        controller.StepOffset = 0.3f;
        controller.SlopeLimit = 45.0f;
    }

    // Walks along `direction` at 2 m/s for `seconds` under a downward push, as locomotion does;
    // returns the flags seen on the way.
    CollisionFlags Walk(Vec3 direction, float seconds) {
        CollisionFlags seen = CollisionFlags::None;
        const float dt = s.scene.GetClock().FixedDeltaTime;
        for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
            seen = seen | controller.Move(direction * (2.0f * dt) + Vec3(0, -0.05f, 0));
            s.Frame();
        }
        return seen;
    }
    Vec3 Position() const { return player.GetTransform().GetPosition(); }

    physics_test::PhysicsScene s;
    eng::GameObject& player;
    CharacterController& controller;
};

TEST_F(Mover, SlidesAlongAWallAt45Degrees) {
    eng::GameObject& wall = s.Box("Wall", {2, 1.5f, 0}, {10, 3, 0.2f});
    wall.GetTransform().SetRotation(Quat::Euler(0, 45, 0));
    CollisionFlags seen = Walk(Vec3::Right(), 1.5f);  // 3 m straight into the wall
    EXPECT_TRUE(eng::HasFlag(seen, CollisionFlags::Sides));
    Vec3 n = wall.GetTransform().GetForward();
    float gap = std::fabs(Vec3::Dot(Position() - wall.GetTransform().GetPosition(), n)) - 0.1f - controller.Radius;
    EXPECT_NEAR(gap, controller.SkinWidth, 0.02f);  // held at the wall
    // Along the wall, which runs at 45° to the walk: sideways as far as forwards since the contact.
    EXPECT_LT(Position().z, -0.4f);
    float offset = (0.1f + controller.Radius + controller.SkinWidth) * std::sqrt(2.0f);
    EXPECT_NEAR(Position().x - 2.0f + offset, -Position().z, 0.05f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class Slopes : public Mover, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, ClimbsOnlyWithinTheSlopeLimit) {
    const float angle = GetParam().degrees;
    const float radians = angle * eng::Mathf::Deg2Rad;
    // A 6 m ramp rising towards +x whose surface leaves the floor at x = 1.
    Vec3 up{-std::sin(radians), std::cos(radians), 0};
    Vec3 along{std::cos(radians), std::sin(radians), 0};
    eng::GameObject& ramp = s.Box("Ramp", Vec3(1, 0, 0) + along * 3.0f - up * 0.1f, {6, 0.2f, 6});
    ramp.GetTransform().SetRotation(Quat::Euler(0, 0, angle));
    player.GetTransform().SetPosition({-1, kStartY, 0});
    Walk(Vec3::Right(), 2.0f);
    float rise = Position().y - kRestY;
    if (GetParam().climbs) {
        EXPECT_GT(rise, 1.0f);
    } else {
        EXPECT_LT(rise, 0.05f);
        EXPECT_LT(Position().x, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes, ::testing::Values(SlopeCase{30.0f, true}, SlopeCase{60.0f, false}));

struct StepCase {
    float stepOffset;
    bool climbs;
};

class Steps : public Mover, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, Climbs02MetreStepOnlyWithEnoughStepOffset) {
    s.Box("Step", {3, 0.1f, 0}, {4, 0.2f, 4});  // top at 0.2 m, edge at x = 1
    controller.StepOffset = GetParam().stepOffset;
    Walk(Vec3::Right(), 1.0f);  // 2 m
    float rise = Position().y - kRestY;
    if (GetParam().climbs) {
        EXPECT_NEAR(rise, 0.2f, 0.03f);
        EXPECT_GT(Position().x, 1.5f);
    } else {
        EXPECT_LT(rise, 0.03f);
        EXPECT_LT(Position().x, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, Steps, ::testing::Values(StepCase{0.3f, true}, StepCase{0.1f, false}));

TEST_F(Mover, ComesToRestAtItsSkinWhereverItWasPlacedOnTheGround) {
    // Touching the floor, inside the skin, at it; pushed down a little, as gravity does each frame,
    // twice (the second time standing, which walks through the step offset when it goes sideways).
    // Then a hop of 4 cm leaves the ground at once.
    const float starts[] = {kRestY - controller.SkinWidth, kRestY - 0.5f * controller.SkinWidth, kRestY - 1e-3f, kRestY};
    for (const Vec3 push : {Vec3(0, -0.002f, 0), Vec3(0.01f, -0.002f, 0)}) {
        for (float y : starts) {
            SCOPED_TRACE("placed at " + std::to_string(y) + ", pushed along x by " + std::to_string(push.x));
            player.GetTransform().SetPosition({0, y, 0});
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(eng::HasFlag(controller.Move(push), CollisionFlags::Below));
                EXPECT_NEAR(Position().y, kRestY, 1e-3f);
            }
            EXPECT_FALSE(eng::HasFlag(controller.Move({0, 0.04f, 0}), CollisionFlags::Below));
            EXPECT_NEAR(Position().y, kRestY + 0.04f, 1e-3f);
        }
    }
}

TEST_F(Mover, IsGroundedOnlyOnGround) {
    controller.Move({0, -0.1f, 0});
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_NEAR(Position().y, kRestY, 0.01f);

    player.GetTransform().SetPosition({0, 10, 0});  // in the air
    controller.Move({0, -0.1f, 0});
    EXPECT_FALSE(controller.IsGrounded());

    s.Box("Wall", {1, 10, 0}, {0.2f, 4, 4});  // in the air against a wall
    CollisionFlags flags = controller.Move({1, -0.1f, 0});
    EXPECT_TRUE(eng::HasFlag(flags, CollisionFlags::Sides));
    EXPECT_FALSE(controller.IsGrounded());
}

} // namespace
