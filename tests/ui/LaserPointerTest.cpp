// The physics laser: a line that stops at the first collider it may hit, with a marker there.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "ui/LaserPointer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace eng;

namespace {

constexpr int kWallLayer = 3;

// A laser at the origin pointing along +z, its end marker, and a 1 m thick wall on layer 3 whose
// front face is 4.5 m ahead.
struct LaserScene {
    // The wall is centred at z = 5 and 1 thick, so its front face lies at 5 - 0.5 = 4.5. The laser
    // accepts only the wall's layer, which lets a test rule the wall out by changing one setting.
    LaserScene() {
        scene.AddSystem<PhysicsWorld>();
        GameObject& wallObject = scene.CreateObject("Wall");
        wallObject.SetLayer(kWallLayer);
        wallObject.GetTransform().SetPosition({0, 0, 5});
        wall = &wallObject.AddComponent<BoxCollider>();
        wall->Size = {4, 4, 1};
        end = &scene.CreateObject("LaserEnd").GetTransform();
        GameObject& laserObject = scene.CreateObject("Laser");
        line = &laserObject.AddComponent<LineRenderer>();
        laser = &laserObject.AddComponent<Orvo::LaserPointer>();
        laser->LaserEnd = end;
        laser->ValidLayers = LayerMask::Of(kWallLayer);
    }

    // The scene owns the objects; the pointers below lead into it and are valid only as long as it
    // lives.
    Scene scene;
    BoxCollider* wall = nullptr;
    Transform* end = nullptr;
    LineRenderer* line = nullptr;
    Orvo::LaserPointer* laser = nullptr;
};

TEST(LaserPointer, StopsAtTheFirstColliderItMayHitAndMarksThePoint) {
    LaserScene t;
    // Starting at z = 1 separates the hit distance, 3.5, from the hit's world position, 4.5. A
    // laser that wrote the distance into the line or the marker would fail here, though it would
    // pass from the origin.
    t.laser->GetTransform().SetPosition({0, 0, 1});
    t.scene.Step(0.02f);
    t.scene.Step(0.02f);
    EXPECT_TRUE(t.line->GetEnabled());
    EXPECT_TRUE(t.line->UseWorldSpace);
    ASSERT_EQ(t.line->GetPositionCount(), 2);
    EXPECT_EQ(t.line->GetPosition(0), (Vec3{0, 0, 1}));
    EXPECT_NEAR(t.line->GetPosition(1).z, 4.5f, 1e-3f);
    EXPECT_TRUE(t.end->GetGameObject().GetActiveSelf());
    EXPECT_NEAR(t.end->GetPosition().z, 4.5f, 1e-3f);
    EXPECT_NEAR(t.end->GetForward().z, -1.0f, 1e-3f);  // along the wall's normal
}

// Each case removes the hit in a different way, and all must end in the same fallback: a line in
// the laser's own space from zero to MaxRange along z, with the marker hidden.
TEST(LaserPointer, WithNothingItMayHitInRangeDrawsItsFullLengthWithoutAMarker) {
    struct Case {
        const char* name;
        std::function<void(LaserScene&)> change;
    };
    // Each change alone is enough to miss the wall. A range of 4, for example, ends 0.5 short of
    // the front face at 4.5.
    const std::vector<Case> cases = {
        {"another layer", [](LaserScene& t) { t.laser->ValidLayers = LayerMask::Of(kWallLayer + 1); }},
        {"the empty mask", [](LaserScene& t) { t.laser->ValidLayers = LayerMask::Nothing(); }},
        {"a trigger volume", [](LaserScene& t) { t.wall->IsTrigger = true; }},
        {"out of range", [](LaserScene& t) { t.laser->MaxRange = 4.0f; }},
        {"looking away", [](LaserScene& t) { t.laser->GetTransform().SetEulerAngles({0, 180, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps one change from leaking into the next.
        LaserScene t;
        c.change(t);
        t.scene.Step(0.02f);
        t.scene.Step(0.02f);
        EXPECT_TRUE(t.line->GetEnabled());
        // Local coordinates let the same end point hold for the case turned by 180 degrees, where
        // the world-space end would lie at negative z.
        EXPECT_FALSE(t.line->UseWorldSpace);
        ASSERT_EQ(t.line->GetPositionCount(), 2);
        EXPECT_EQ(t.line->GetPosition(0), Vec3::Zero());
        EXPECT_EQ(t.line->GetPosition(1), (Vec3{0, 0, t.laser->MaxRange}));
        EXPECT_FALSE(t.end->GetGameObject().GetActiveSelf());
    }
}

TEST(LaserPointer, SwitchedOffShowsNeitherLineNorMarkerWhateverIsInFront) {
    LaserScene t;
    t.scene.Step(0.02f);
    // Checking that the marker is shown first proves that the later hiding comes from the switch
    // and not from a missed wall.
    ASSERT_TRUE(t.end->GetGameObject().GetActiveSelf());
    t.laser->Active = false;
    t.scene.Step(0.02f);
    EXPECT_FALSE(t.line->GetEnabled());
    EXPECT_FALSE(t.end->GetGameObject().GetActiveSelf());
    // Switching back on must restore both line and marker within one step, so the off state may
    // not leave either disabled for good.
    t.laser->Active = true;
    t.scene.Step(0.02f);
    EXPECT_TRUE(t.line->GetEnabled());
    EXPECT_TRUE(t.end->GetGameObject().GetActiveSelf());
}

} // namespace
