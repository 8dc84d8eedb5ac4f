// Trigger and collision notifications, who receives them, and the rules that keep pairs apart (ignored
// pairs, the layer matrix, layers).

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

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

// A thin trigger volume riding a dynamic body (a button's cap) and a small collider that starts deep
// inside it and leaves across its thin side, teleported or moved: the kept contact point only gets
// "deeper" as it goes, and the exit must come all the same. Resting there, the pair stays inside.
struct CrossCase {
    bool teleport;
    friend void PrintTo(const CrossCase& c, std::ostream* os) { *os << (c.teleport ? "teleported" : "moved"); }
};

class TriggerOnBody : public ::testing::TestWithParam<CrossCase> {};

TEST_P(TriggerOnBody, ColliderLeavingAcrossTheThinSideExits) {
    PhysicsScene s;
    eng::GameObject& cap = s.Box("Cap", {0, 1, 0}, {0.08f, 0.03f, 0.08f});
    cap.GetComponent<eng::BoxCollider>()->IsTrigger = true;
    s.Body(cap).UseGravity = false;
    Recorder& capLog = cap.AddComponent<Recorder>();
    eng::GameObject& hand = s.Sphere("Hand", {0, 1, 0}, 0.02f);
    eng::Rigidbody& handBody = s.Body(hand, 1.0f, true);
    s.Run(0.2f);
    ASSERT_EQ(capLog.Count("TriggerEnter:Hand"), 1);
    ASSERT_EQ(capLog.Count("TriggerExit:Hand"), 0);

    for (float y : {1.05f, 1.1f, 1.5f}) {
        if (GetParam().teleport) {
            hand.GetTransform().SetPosition({0, y, 0});
        } else {
            handBody.MovePosition({0, y, 0});
        }
        s.Frame();
    }
    s.Frame();
    EXPECT_EQ(capLog.Count("TriggerExit:Hand"), 1);
    EXPECT_EQ(capLog.Count("TriggerEnter:Hand"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerOnBody, ::testing::Values(CrossCase{true}, CrossCase{false}));

TEST(TriggerOnBody, SleepingPairStaysInside) {
    PhysicsScene s;
    eng::GameObject& zone = s.Box("Zone", {0, 0.5f, 0}, {1, 1, 1});
    zone.GetComponent<eng::BoxCollider>()->IsTrigger = true;
    s.Body(zone).UseGravity = false;
    Recorder& zoneLog = zone.AddComponent<Recorder>();
    eng::GameObject& ball = s.Sphere("Ball", {0, 0.5f, 0}, 0.1f);
    eng::Rigidbody& ballBody = s.Body(ball);
    ballBody.UseGravity = false;
    s.Run(4.0f);
    ASSERT_TRUE(ballBody.IsSleeping());
    EXPECT_EQ(zoneLog.Count("TriggerEnter:Ball"), 1);
    EXPECT_EQ(zoneLog.Count("TriggerExit:Ball"), 0);
}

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

// The ways a pair of colliders stops meeting: `keepApart(s, still, crate, on)` puts the rule in place
// (on) or lifts it. The crate is on layer 8, `still` on layer 0; a compound crate keeps its collider
// on a child object.
struct RuleCase {
    const char* name;
    bool compound;
    std::function<void(PhysicsScene& s, eng::Collider& still, eng::Collider& crate, bool on)> keepApart;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class PairRules : public ::testing::TestWithParam<RuleCase> {
protected:
    // A 1 m crate resting on the ground at x; its collider is on the crate or on a child of it.
    eng::Collider& Crate(float x) {
        crate = &s.scene.CreateObject("Crate");
        crate->GetTransform().SetPosition({x, 0.5f, 0});
        eng::GameObject& shape = GetParam().compound ? s.scene.CreateObject("Part", &crate->GetTransform()) : *crate;
        auto& collider = shape.AddComponent<eng::BoxCollider>();
        shape.SetLayer(8);
        crate->SetLayer(8);
        body = &s.Body(*crate);
        return collider;
    }
    float CrateX() const { return crate->GetTransform().GetPosition().x; }
    float CrateY() const { return crate->GetTransform().GetPosition().y; }

    PhysicsScene s;
    eng::GameObject* crate = nullptr;
    eng::Rigidbody* body = nullptr;
};

// Put in place while the two touch, the rule lets them pass through each other at once; lifted, they
// collide again.
TEST_P(PairRules, AppliedWhileTouchingPassThroughAndCollideAgainOnceLifted) {
    auto& floor = *s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10}).GetComponent<eng::Collider>();
    eng::Collider& crateCollider = Crate(0.0f);
    s.Run(0.5f);
    ASSERT_NEAR(CrateY(), 0.5f, 0.05f);  // resting

    GetParam().keepApart(s, floor, crateCollider, true);
    s.Run(0.5f);
    EXPECT_LT(CrateY(), -0.5f);  // fell through while touching

    body->SetPosition({0, 2, 0});
    body->SetVelocity(Vec3::Zero());
    GetParam().keepApart(s, floor, crateCollider, false);
    s.Run(1.5f);
    EXPECT_NEAR(CrateY(), 0.5f, 0.05f);
}

// Lifted while the two overlap and neither moves, the rule lets them collide: the crate is pushed out
// of the wall it was put into.
TEST_P(PairRules, LiftedWhileOverlappingPushApart) {
    eng::GameObject& ground = s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.SetLayer(1);
    auto& wall = *s.Box("Wall", {0.9f, 0.5f, 0}).GetComponent<eng::Collider>();  // 0.1 m into the crate
    eng::Collider& crateCollider = Crate(0.0f);
    GetParam().keepApart(s, wall, crateCollider, true);
    s.Run(0.5f);
    ASSERT_NEAR(CrateX(), 0.0f, 0.01f);  // resting in the wall

    GetParam().keepApart(s, wall, crateCollider, false);
    s.Run(0.5f);
    EXPECT_LT(CrateX(), -0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PairRules,
    ::testing::Values(
        RuleCase{"IgnoredPair", false,
                 [](PhysicsScene& s, eng::Collider& a, eng::Collider& b, bool on) { s.world.IgnoreCollision(a, b, on); }},
        RuleCase{"IgnoredPairOfACompoundChild", true,
                 [](PhysicsScene& s, eng::Collider& a, eng::Collider& b, bool on) { s.world.IgnoreCollision(a, b, on); }},
        RuleCase{"LayerMatrix", false,
                 [](PhysicsScene& s, eng::Collider&, eng::Collider&, bool on) { s.world.IgnoreLayerCollision(0, 8, on); }},
        RuleCase{"LayerOfTheObject", false,
                 [](PhysicsScene& s, eng::Collider&, eng::Collider& b, bool on) {
                     s.world.IgnoreLayerCollision(0, 9);
                     b.GetGameObject().SetLayer(on ? 9 : 8);
                 }},
        RuleCase{"LayerOfACompoundChild", true,
                 [](PhysicsScene& s, eng::Collider&, eng::Collider& b, bool on) {
                     s.world.IgnoreLayerCollision(0, 9);
                     b.GetGameObject().SetLayer(on ? 9 : 8);
                 }}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A kinematic body does not meet static colliders; turned dynamic where it overlaps one, it does.
TEST(Contacts, BodyTurnedDynamicInsideAWallIsPushedOut) {
    PhysicsScene s;
    s.Box("Wall", {0.9f, 0, 0});
    eng::GameObject& crate = s.Box("Crate", Vec3::Zero());
    eng::Rigidbody& rb = s.Body(crate, 1.0f, true);
    rb.UseGravity = false;
    s.Run(0.5f);
    ASSERT_EQ(crate.GetTransform().GetPosition().x, 0.0f);

    rb.IsKinematic = false;
    s.Run(0.5f);
    EXPECT_LT(crate.GetTransform().GetPosition().x, -0.05f);
}

// Many pairs at once: each enters once, and each leaves once when the floor goes, and enters again when
// it comes back.
TEST(Contacts, ManyPairsEachEnterOnceAndExitOnce) {
    PhysicsScene s;
    eng::GameObject& floor = s.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Recorder& floorLog = floor.AddComponent<Recorder>();
    constexpr int kSide = 20;
    for (int i = 0; i < kSide * kSide; ++i) {
        const float x = static_cast<float>(i % kSide) * 1.5f - 15.0f;
        const float z = static_cast<float>(i / kSide) * 1.5f - 15.0f;
        s.Body(s.Sphere("Ball", {x, 0.55f, z}));
    }
    s.Run(0.5f);
    EXPECT_EQ(floorLog.Count("CollisionEnter:Ball"), kSide * kSide);
    EXPECT_EQ(floorLog.Count("CollisionExit:Ball"), 0);

    auto* floorCollider = floor.GetComponent<eng::Collider>();
    for (int round = 1; round <= 2; ++round) {
        floorCollider->SetEnabled(false);
        s.Frame();
        EXPECT_EQ(floorLog.Count("CollisionExit:Ball"), round * kSide * kSide);
        floorCollider->SetEnabled(true);
        s.Frame();
        EXPECT_EQ(floorLog.Count("CollisionEnter:Ball"), (round + 1) * kSide * kSide);
    }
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
