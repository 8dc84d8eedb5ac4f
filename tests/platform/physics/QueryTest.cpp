// Ray and sphere casts: the nearest hit, layer masks and trigger handling.

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using eng::LayerMask;
using eng::QueryTriggerInteraction;
using eng::Vec3;

struct CastCase {
    const char* name;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;        // of the ray; a sphere cast of radius 0.2 stops 0.2 earlier
};

// Each test gets its own scene with the three boxes in it. No frame is run before the casts, so
// the queries have to see colliders that were placed without a step.
class Casts : public ::testing::TestWithParam<CastCase> {
protected:
    // Along +z: a trigger volume at 2, a box at 5 on layer 0, a box at 10 on layer 3 (all 1 m deep).
    Casts() {
        // Box defaults to a size of one, so the faces towards the origin lie half a metre before
        // the centres: 1.5, 4.5 and 9.5.
        s.Box("Trigger", {0, 0, 2}).GetComponent<eng::BoxCollider>()->IsTrigger = true;
        s.Box("Near", {0, 0, 5});
        s.Box("Far", {0, 0, 10}).SetLayer(3);
    }
    physics_test::PhysicsScene s;
};

TEST_P(Casts, HitTheNearestAcceptedCollider) {
    const CastCase& c = GetParam();
    eng::RaycastHit ray;
    bool rayHit = s.world.Raycast(Vec3::Zero(), Vec3::Forward(), ray, 100.0f, c.mask, c.triggers);
    eng::RaycastHit sphere;
    bool sphereHit = s.world.SphereCast(Vec3::Zero(), 0.2f, Vec3::Forward(), sphere, 100.0f, c.mask, c.triggers);
    // These are fatal because the checks further down read through the Collider pointer, which
    // needs a real hit.
    ASSERT_EQ(rayHit, c.expected != nullptr);
    ASSERT_EQ(sphereHit, c.expected != nullptr);
    if (!c.expected) return;
    EXPECT_EQ(ray.Collider->GetGameObject().GetName(), c.expected);
    EXPECT_NEAR(ray.Distance, c.distance, 1e-3f);
    EXPECT_NEAR(ray.Normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(sphere.Collider->GetGameObject().GetName(), c.expected);
    // The sphere's centre stops one radius short of the face, 4.5 - 0.2 = 4.3 for Near. The
    // tolerance is ten times wider than the ray's.
    EXPECT_NEAR(sphere.Distance, c.distance - 0.2f, 0.01f);
}

// A mask has one bit for each layer. ~1u clears bit 0 alone, which drops Trigger and Near and
// leaves Far on layer 3. The UseGlobal row expects the trigger, so it depends on the world's
// default setting. The distance of 0 in the last row is never compared, as the test returns first.
INSTANTIATE_TEST_SUITE_P(
    Queries, Casts,
    ::testing::Values(CastCase{"TriggersIgnored", LayerMask::Everything(), QueryTriggerInteraction::Ignore, "Near", 4.5f},
                      CastCase{"TriggersHit", LayerMask::Everything(), QueryTriggerInteraction::Collide, "Trigger", 1.5f},
                      CastCase{"WorldDefaultHitsTriggers", LayerMask::Everything(), QueryTriggerInteraction::UseGlobal,
                               "Trigger", 1.5f},
                      CastCase{"MaskedLayerSkipped", LayerMask{~1u}, QueryTriggerInteraction::Collide, "Far", 9.5f},
                      CastCase{"OnlyTheMaskedLayer", LayerMask::Of(3), QueryTriggerInteraction::Ignore, "Far", 9.5f},
                      CastCase{"EmptyMaskHitsNothing", LayerMask::Nothing(), QueryTriggerInteraction::Collide, nullptr, 0}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

TEST_F(Casts, RaycastAllListsEveryColliderNearestFirst) {
    std::vector<eng::RaycastHit> hits =
        s.world.RaycastAll(Vec3::Zero(), Vec3::Forward(), 100.0f, LayerMask::Everything(), QueryTriggerInteraction::Collide);
    // Fatal, so that the indexing below stays inside the vector.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Collider->GetGameObject().GetName(), "Trigger");
    EXPECT_EQ(hits[1].Collider->GetGameObject().GetName(), "Near");
    EXPECT_EQ(hits[2].Collider->GetGameObject().GetName(), "Far");
}

} // namespace
