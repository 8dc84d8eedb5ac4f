// Impact effects: the decal stuck to what was hit where that keeps it undistorted, and how long a
// decal that cannot be stuck stays.

#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Instantiate.h"
#include "props/BulletHole.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

using testing_support::PropsRig;

namespace {

// A child takes on its parent's scale, so a decal under a stretched object would be distorted. One
// that is not attached stays in place in the world: it may last the full 10 s on a still wall, but
// goes after 0.1 s where a body could move away from under it.
TEST(BulletHole, TheDecalSticksToUniformlyScaledObjectsAndElsewhereStaysOnlyOnWhatDoesNotMove) {
    struct Case {
        const char* what;
        eng::Vec3 scale;
        bool body;
        bool stuck;
        float decalLife;  // seconds
    };
    const Case cases[] = {
        {"a uniformly scaled wall", {2, 2, 2}, false, true, 10.0f},
        {"a uniformly scaled crate on a body", {1, 1, 1}, true, true, 10.0f},
        {"a stretched wall", {4, 2, 0.2f}, false, false, 10.0f},
        {"a stretched plank on a body", {2, 0.1f, 0.1f}, true, false, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropsRig rig;
        eng::GameObject& hitObject = rig.AddWall("Hit", {0, 1, 3}, {0.5f, 0.5f, 0.5f});
        hitObject.GetTransform().SetLocalScale(c.scale);
        if (c.body) hitObject.AddComponent<eng::Rigidbody>().IsKinematic = true;
        rig.Step();
        eng::GameObject* effect = eng::Instantiate(rig.ImpactTemplate(), *rig.scene, {0, 1, 2.9f}, eng::Quat::Identity());
        auto* hole = effect->GetComponent<Orvo::BulletHole>();
        const float size = effect->GetTransform().GetLocalScale().x;
        EXPECT_GE(size, 0.75f);
        EXPECT_LE(size, 1.5f);
        EXPECT_EQ(rig.Played("Impact"), 1);
        // The Ref turns false once the decal is destroyed, so it can still be tested after that.
        eng::Ref<eng::Transform> decal = hole->BulletHoleDecal;
        hole->TryAttachTo(hitObject.GetComponent<eng::Collider>());
        EXPECT_EQ(decal->GetParent() == &hitObject.GetTransform(), c.stuck);

        // Brackets the decal's end: with a life of 0.1 s it is there at 0.06 s and gone at 0.12 s.
        rig.StepSeconds(c.decalLife - 0.04f);
        EXPECT_TRUE(decal);
        rig.StepSeconds(0.06f);
        EXPECT_FALSE(decal);
        // Brings the total to 10.02 s in every case, by which time the effect itself must be gone
        // too.
        rig.StepSeconds(10.0f - c.decalLife);
        EXPECT_EQ(rig.Count("BulletImpact(Clone)"), 0);
    }
}

} // namespace
