// Trigger and collision notifications, who receives them, and per-pair collision ignoring.

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using eng::Vec3;
using physics_test::PhysicsScene;
using physics_test::Recorder;

// A 2 m trigger volume at the origin and a small kinematic probe that a test moves through it.
class TriggerScene : public ::testing::Test {
protected:
    TriggerScene()
        : zone(s.Box("Zone", Vec3::Zero(), {2, 2, 2})),
          probe(s.Sphere("Probe", {-3, 0, 0}, 0.25f)),
          body(s.Body(probe, 1.0f, true)),
          zoneLog(zone.AddComponent<Recorder>()),
          probeLog(probe.AddComponent<Recorder>()) {
        zone.GetComponent<eng::BoxCollider>()->IsTrigger = true;
    }

    // Moves the probe to x in steps of at most 0.1 m, one frame each, through kinematic moves.
    void MoveTo(float x) {
        float from = body.GetPosition().x;
        int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(x - from) / 0.1f)));
        for (int i = 1; i <= steps; ++i) {
            body.MovePosition({from + (x - from) * static_cast<float>(i) / static_cast<float>(steps), 0, 0});
            s.Frame();
        }
    }

    PhysicsScene s;
    eng::GameObject& zone;
    eng::GameObject& probe;
    eng::Rigidbody& body;
    Recorder& zoneLog;
    Recorder& probeLog;
};

TEST_F(TriggerScene, KinematicBodyEntersStaysAndLeaves) {
    MoveTo(-1.4f);  // the probe's edge is 0.15 m short of the volume
    EXPECT_TRUE(zoneLog.lines.empty());
    MoveTo(-0.5f);
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Probe"), 1);
    EXPECT_EQ(probeLog.Count("TriggerEnter:Zone"), 1);
    EXPECT_GT(zoneLog.Count("TriggerStay:Probe"), 0);
    EXPECT_EQ(zoneLog.Count("TriggerExit:Probe"), 0);
    MoveTo(1.4f);
    EXPECT_EQ(zoneLog.Count("TriggerExit:Probe"), 1);
    EXPECT_EQ(probeLog.Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Probe"), 1);
}

struct LeaveCase {
    const char* name;
    std::function<void(eng::GameObject& probe)> leave;
};

class TriggerLeave : public TriggerScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeave, ExitFiresWhenTheColliderLeavesTheWorld) {
    MoveTo(0.0f);
    ASSERT_EQ(zoneLog.Count("TriggerEnter:Probe"), 1);
    GetParam().leave(probe);
    s.Frame();
    s.Frame();
    EXPECT_EQ(zoneLog.Count("TriggerExit:Probe"), 1);
    EXPECT_EQ(zoneLog.lines.back(), "TriggerExit:Probe");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeave,
    ::testing::Values(LeaveCase{"ColliderDisabled", [](eng::GameObject& p) { p.GetComponent<eng::Collider>()->SetEnabled(false); }},
                      LeaveCase{"ObjectDeactivated", [](eng::GameObject& p) { p.SetActive(false); }},
                      LeaveCase{"ObjectDestroyed", [](eng::GameObject& p) { p.GetScene().Destroy(&p); }}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST(Contacts, IgnoredPairPassesThroughAndCollidesAgainOnceLifted) {
    PhysicsScene s;
    eng::GameObject& floor = s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    eng::GameObject& crate = s.Box("Crate", {0, 0.5f, 0});
    eng::Rigidbody& rb = s.Body(crate);
    s.Run(0.5f);
    ASSERT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.05f);  // resting

    auto* floorCollider = floor.GetComponent<eng::Collider>();
    auto* crateCollider = crate.GetComponent<eng::Collider>();
    s.world.IgnoreCollision(*floorCollider, *crateCollider);
    EXPECT_TRUE(s.world.GetIgnoreCollision(*crateCollider, *floorCollider));
    s.Run(0.5f);
    EXPECT_LT(crate.GetTransform().GetPosition().y, -0.5f);  // fell through while touching

    rb.SetPosition({0, 2, 0});
    rb.SetVelocity(Vec3::Zero());
    s.world.IgnoreCollision(*floorCollider, *crateCollider, false);
    s.Run(1.5f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.05f);
}

// Notifications go to the enabled components of the collider's object and of its body's object;
// disabled components receive none.
TEST(Contacts, CollisionReachesColliderAndBodyObjectsButNotDisabledComponents) {
    PhysicsScene s;
    eng::GameObject& floor = s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Recorder& floorLog = floor.AddComponent<Recorder>();
    eng::GameObject& cart = s.scene.CreateObject("Cart");
    cart.GetTransform().SetPosition({0, 2, 0});
    Recorder& cartLog = cart.AddComponent<Recorder>();
    eng::GameObject& wheel = s.scene.CreateObject("Wheel", &cart.GetTransform());
    wheel.AddComponent<eng::SphereCollider>().Radius = 0.25f;
    Recorder& wheelLog = wheel.AddComponent<Recorder>();
    Recorder& muted = wheel.AddComponent<Recorder>();
    muted.SetEnabled(false);
    s.Body(cart);

    s.Run(1.0f);
    EXPECT_EQ(wheelLog.Count("CollisionEnter:Floor"), 1);
    EXPECT_EQ(cartLog.Count("CollisionEnter:Floor"), 1);
    ASSERT_FALSE(cartLog.thisColliders.empty());
    EXPECT_EQ(cartLog.thisColliders.front(), "Wheel");
    EXPECT_EQ(floorLog.Count("CollisionEnter:Wheel"), 1);
    EXPECT_GT(wheelLog.Count("CollisionStay:Floor"), 0);
    EXPECT_TRUE(muted.lines.empty());

    // The enter reports the speed of the impact, not the resting speed after it.
    wheelLog.Clear();
    muted.SetEnabled(true);
    cart.GetComponent<eng::Rigidbody>()->SetPosition({0, 2, 0});
    s.Run(1.0f);
    EXPECT_EQ(muted.Count("CollisionEnter:Floor"), 1);
    EXPECT_GT(muted.enterSpeed, 5.0f);  // sqrt(2 g 1.75 m) = 5.9 m/s
    EXPECT_GT(muted.lastContactCount, 0);
    EXPECT_EQ(wheelLog.Count("CollisionExit:Floor"), 1);
}

} // namespace
