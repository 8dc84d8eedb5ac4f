// The behaviours that act once, at start: removing authoring-only objects, destroying after a delay,
// letting colliders pass through each other and tiling a texture.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "scene/DestroyIfPlayMode.h"
#include "scene/DestroyObjectWithDelay.h"
#include "scene/IgnoreColliders.h"
#include "scene/ScaleMaterialHelper.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

TEST(StartUpBehaviours, AnAuthoringOnlyObjectRemovesItselfWithItsChildrenAndSaysSo) {
    Scene scene;
    testing_support::LogCapture log;
    GameObject& guide = scene.CreateObject("PlacementGuide");
    scene.CreateObject("Arrow", &guide.GetTransform());
    guide.AddComponent<Orvo::DestroyIfPlayMode>();
    scene.Step(0.02f);
    EXPECT_EQ(scene.FindByPath("PlacementGuide"), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(log.AnyContains("PlacementGuide"));
}

// The delay counts game time: at half speed a second's delay takes two seconds of frames.
TEST(StartUpBehaviours, DestroyObjectWithDelayWaitsItsSecondsOfGameTime) {
    struct Case {
        float delay, timeScale;
        int framesKept;  // of 0.05 s each, after which the object is still there; gone three frames later
    };
    const Case cases[] = {{0.0f, 1.0f, 0}, {1.0f, 1.0f, 19}, {1.0f, 0.5f, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " s at time scale " << c.timeScale);
        Scene scene;
        scene.GetClock().TimeScale = c.timeScale;
        GameObject& spark = scene.CreateObject("Spark");
        spark.AddComponent<Orvo::DestroyObjectWithDelay>().DestroySeconds = c.delay;
        Ref<GameObject> kept = &spark;
        for (int i = 0; i < c.framesKept; ++i) scene.Step(0.05f);
        EXPECT_TRUE(kept);
        for (int i = 0; i < 3; ++i) scene.Step(0.05f);
        EXPECT_FALSE(kept);
    }
}

// A ball dropped onto two stacked slabs: the slab its collider ignores lets it through, the one below
// holds it; a listed collider that is switched off at start is not ignored once it is back on.
TEST(StartUpBehaviours, IgnoreCollidersLetsTheBallThroughTheListedEnabledCollidersOnly) {
    struct Case {
        const char* what;
        bool upperListed, upperEnabledAtStart;
        float restsOn;  // height of the top of the slab it comes to rest on
    };
    const Case cases[] = {{"upper listed", true, true, 0.0f}, {"not listed", false, true, 1.0f}, {"listed but off at start", true, false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        PhysicsWorld& physics = scene.AddSystem<PhysicsWorld>();
        physics.SetGravity({0, -9.81f, 0});
        auto slab = [&scene](const char* name, float top) -> BoxCollider& {
            GameObject& go = scene.CreateObject(name);
            go.GetTransform().SetPosition({0, top - 0.05f, 0});
            auto& box = go.AddComponent<BoxCollider>();
            box.Size = {2, 0.1f, 2};
            return box;
        };
        BoxCollider& upper = slab("Upper", 1.0f);
        slab("Lower", 0.0f);
        GameObject& ball = scene.CreateObject("Ball");
        ball.GetTransform().SetPosition({0, 2, 0});
        ball.SetActive(false);
        ball.AddComponent<SphereCollider>().Radius = 0.1f;
        ball.AddComponent<Rigidbody>();
        auto& ignore = ball.AddComponent<Orvo::IgnoreColliders>();
        if (c.upperListed) ignore.CollidersToIgnore.push_back(&upper);
        ball.SetActive(true);
        upper.SetEnabled(c.upperEnabledAtStart);
        scene.Step(0.02f);
        upper.SetEnabled(true);
        for (int i = 0; i < 150; ++i) scene.Step(0.02f);
        EXPECT_NEAR(ball.GetTransform().GetPosition().y, c.restsOn + 0.1f, 0.02f);
    }
}

TEST(StartUpBehaviours, ScaleMaterialHelperTilesTheRenderersOwnMaterialOnly) {
    Scene scene;
    auto shared = std::make_shared<Material>();
    auto tiled = [&scene, &shared](const char* name) -> MeshRenderer& {
        auto& renderer = scene.CreateObject(name).AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(shared);
        return renderer;
    };
    MeshRenderer& wall = tiled("Wall");
    MeshRenderer& plain = tiled("Plain");
    auto& helper = wall.GetGameObject().AddComponent<Orvo::ScaleMaterialHelper>();
    helper.Tiling = {4, 2};
    helper.Offset = {0.5f, 0.25f};
    scene.Step(0.02f);
    EXPECT_EQ(wall.GetDrawMaterial().GetMainTextureScale(), (Vec2{4, 2}));
    EXPECT_EQ(wall.GetDrawMaterial().GetMainTextureOffset(), (Vec2{0.5f, 0.25f}));
    EXPECT_EQ(plain.GetDrawMaterial().GetMainTextureScale(), (Vec2{1, 1})) << "the shared material is left alone";
    EXPECT_EQ(shared->GetMainTextureOffset(), (Vec2{0, 0}));
}

} // namespace
