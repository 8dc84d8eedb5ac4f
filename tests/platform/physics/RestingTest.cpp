// Bodies at rest: a body that comes to rest on a static collider falls asleep, stays in contact
// without a word while it sleeps and goes on in contact when woken; a static collider that moves,
// changes or goes wakes what rests on it.

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using eng::Vec3;
using physics_test::PhysicsScene;
using physics_test::Recorder;

constexpr float kCubeRestY = 1.05f;  // a 0.1 m cube on the table's top at 1 m

// A 0.1 m cube that has come to rest and fallen asleep on a 1 m × 1 m static table top at 1 m, over a
// floor at 0.
struct RestingCube {
    RestingCube() {
        s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        table = &s.Box("Table", {0, 0.95f, 0}, {1, 0.1f, 1});
        eng::GameObject& go = s.Box("Cube", {0, kCubeRestY + 0.01f, 0}, Vec3::One() * 0.1f);
        cube = &s.Body(go);
        log = &go.AddComponent<Recorder>();
        s.Run(3.0f);
    }
    float Height() const { return cube->GetTransform().GetPosition().y; }

    PhysicsScene s;
    eng::GameObject* table = nullptr;
    eng::Rigidbody* cube = nullptr;
    Recorder* log = nullptr;
};

TEST(Resting, ASleepingBodyStaysInContactUnheardAndGoesOnWhenWoken) {
    RestingCube r;
    ASSERT_TRUE(r.cube->IsSleeping());
    EXPECT_NEAR(r.Height(), kCubeRestY, 1e-3f);
    EXPECT_EQ(r.log->Count("CollisionEnter:Table"), 1);
    r.log->Clear();
    r.s.Run(1.0f);
    EXPECT_TRUE(r.log->lines.empty());  // neither stays nor an exit while it sleeps

    r.cube->WakeUp();
    r.s.Frame();
    EXPECT_EQ(r.log->Count("CollisionStay:Table"), 1);
    EXPECT_EQ(r.log->Count("CollisionEnter:Table"), 0);
    EXPECT_EQ(r.log->Count("CollisionExit:Table"), 0);
    EXPECT_NEAR(r.Height(), kCubeRestY, 1e-3f);
}

struct TableChange {
    const char* what;
    std::function<void(eng::GameObject& table)> change;
    float restY;  // where the cube comes to rest afterwards
    friend void PrintTo(const TableChange& c, std::ostream* os) { *os << c.what; }
};

class StaticChanges : public ::testing::TestWithParam<TableChange> {};

TEST_P(StaticChanges, WakeWhatRestsOnIt) {
    RestingCube r;
    ASSERT_TRUE(r.cube->IsSleeping());
    GetParam().change(*r.table);
    r.s.Run(2.0f);
    EXPECT_NEAR(r.Height(), GetParam().restY, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StaticChanges,
    ::testing::Values(
        TableChange{"LoweredBy20cm", [](eng::GameObject& t) { t.GetTransform().SetPosition({0, 0.75f, 0}); }, 0.85f},
        TableChange{"RaisedBy5cm", [](eng::GameObject& t) { t.GetTransform().SetPosition({0, 1.0f, 0}); }, 1.1f},
        TableChange{"ShapeShiftedFromUnderIt",
                    [](eng::GameObject& t) { t.GetComponent<eng::BoxCollider>()->Center = {1.0f, 0, 0}; }, 0.05f},
        TableChange{"ColliderDisabled", [](eng::GameObject& t) { t.GetComponent<eng::BoxCollider>()->SetEnabled(false); },
                    0.05f},
        TableChange{"Destroyed", [](eng::GameObject& t) { t.GetScene().Destroy(&t); }, 0.05f}),
    [](const ::testing::TestParamInfo<TableChange>& info) { return std::string(info.param.what); });

} // namespace
