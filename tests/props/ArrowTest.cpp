// Arrows from the project's own template, shot at what stands in their way: how they fly, stick,
// damage, pass through bows and other arrows, and go when left alone.

#include "grab/Grabbable.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "props/Arrow.h"
#include "props/Damageable.h"
#include "props/Projectile.h"
#include "tests/props/ArcheryRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::PropsRig;

enum class Body { None, Dynamic, Kinematic };

// A box named "Target" without a body (static), or with one of its own that gravity leaves alone.
eng::GameObject& AddBlock(PropsRig& rig, eng::Vec3 position, eng::Vec3 size, Body body) {
    eng::GameObject& go = rig.AddWall("Target", position, size);
    if (body != Body::None) {
        auto& rb = go.AddComponent<eng::Rigidbody>();
        rb.IsKinematic = body == Body::Kinematic;
        rb.UseGravity = false;
    }
    return go;
}

constexpr eng::Vec3 kFrom{0.0f, 1.0f, 0.0f};  // where arrows start, pointing along +z
constexpr float kSpeed = 20.0f;                // the fastest a hand reaches

struct Flight {
    explicit Flight(eng::Quat aim = eng::Quat::Identity()) {
        arrowObject = &rig.Place("Arrow2", kFrom, aim);
        arrow = arrowObject->GetComponent<Orvo::Arrow>();
        body = arrowObject->GetComponent<eng::Rigidbody>();
        rig.Step();
    }
    void Shoot() { arrow->ShootArrow(arrow->GetTransform().GetForward() * kSpeed); }

    PropsRig rig;
    eng::GameObject* arrowObject = nullptr;
    Orvo::Arrow* arrow = nullptr;
    eng::Rigidbody* body = nullptr;
};

TEST(Arrow, ItFliesNoseFirstAndSticksIntoWhatItHitsAsThatThingsBodyAllows) {
    struct Case {
        const char* name;
        Body body;
        float scale;
        bool kinematic;      // the stuck arrow's body
        bool parented;       // carried by the target
        bool jointed;        // a fixed joint to the target's body
    };
    const Case cases[] = {
        {"a static wall: held where it went in", Body::None, 1.0f, true, false, false},
        {"a body that moves: jointed to it", Body::Dynamic, 1.0f, false, false, true},
        {"a kinematic body: carried by it", Body::Kinematic, 1.0f, true, true, false},
        {"a scaled kinematic body: held where it went in", Body::Kinematic, 2.0f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flight f(eng::Quat::Euler(-8.0f, 0.0f, 0.0f));  // aimed a little up, so the flight arcs
        eng::GameObject& target = AddBlock(f.rig, {0, 1.4f, 6.0f}, eng::Vec3{2, 2, 0.3f} / c.scale, c.body);
        target.GetTransform().SetLocalScale(eng::Vec3::One() * c.scale);
        f.Shoot();
        f.rig.Step();
        for (int i = 0; i < 8; ++i) {
            // Turned along its velocity each step, which gravity bends by half a degree a step.
            f.rig.Step();
            EXPECT_LT(eng::Vec3::Angle(f.arrow->GetTransform().GetForward(), f.body->GetVelocity()), 1.0f) << "nose first at frame " << i;
        }
        f.rig.StepSeconds(0.6f);
        EXPECT_FALSE(f.arrow->Flying);
        ASSERT_TRUE(f.arrow->IsStuck());
        EXPECT_EQ(f.body->IsKinematic, c.kinematic);
        EXPECT_EQ(f.arrow->GetTransform().GetParent(), c.parented ? &target.GetTransform() : nullptr);
        auto* joint = f.arrowObject->GetComponent<eng::FixedJoint>();
        EXPECT_EQ(joint != nullptr, c.jointed);
        if (joint) {
            EXPECT_EQ(joint->ConnectedBody.Get(), target.GetComponent<eng::Rigidbody>());
        }
        // Its head is 5 cm into the target's face (which is 0.15 m before its middle), and it stays on the
        // target wherever that goes (a joint gives a little).
        const float give = c.jointed ? 0.05f : 1e-3f;
        auto headOnTarget = [&] { return target.GetTransform().InverseTransformPoint(f.arrow->GetTransform().TransformPoint({0, 0, 0.72f})) * c.scale; };
        const eng::Vec3 head = headOnTarget();
        EXPECT_NEAR(head.z, -0.1f, give + 0.01f);
        f.rig.StepSeconds(1.0f);
        EXPECT_LT(eng::Vec3::Distance(headOnTarget(), head), give) << "held to the target";
    }
}

TEST(Arrow, AHitDealsTheArrowsDamageOnceAndAHitThatKillsDoesNotStick) {
    struct Case {
        const char* name;
        float health;
        float healthAfter;
        bool sticks;
    };
    const Case cases[] = {{"a target that takes it", 120.0f, 70.0f, true}, {"a target that dies of it", 50.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flight f;
        f.rig.AddWall("Floor", {0, -0.05f, 3}, {4, 0.1f, 10});
        eng::GameObject& target = f.rig.AddWall("Target", {0, 1.0f, 4.0f}, {1, 1, 0.3f});
        auto& health = target.AddComponent<Orvo::Damageable>();
        health.Health = c.health;
        health.DestroyOnDeath = false;
        f.Shoot();
        f.rig.StepSeconds(3.0f);
        EXPECT_FLOAT_EQ(health.Health, c.healthAfter);
        EXPECT_EQ(f.arrow->IsStuck(), c.sticks);
        EXPECT_FALSE(f.arrow->Flying);
        if (!c.sticks) {
            EXPECT_FALSE(f.body->IsKinematic) << "it falls";
            EXPECT_LT(f.arrow->GetTransform().GetPosition().y, 0.3f);
        }
        auto* carrier = f.arrowObject->GetComponent<Orvo::Projectile>();
        ASSERT_NE(carrier, nullptr);
        EXPECT_FALSE(carrier->GetEnabled()) << "it only carries the damage";
        EXPECT_FLOAT_EQ(f.arrow->arrowDamage, 50.0f);
        // The impact sound, its range of the arrow's clip.
        const auto impacts = ClipRecords(f.rig, "ArrowImpact");
        ASSERT_GE(impacts.size(), 1u);
        EXPECT_FLOAT_EQ(impacts[0].ClipTime, 2.462f);
        EXPECT_NEAR(*impacts[0].ScheduledEndTime - impacts[0].StartTime, 2.68 - 2.462, 1e-4);
    }
}

TEST(Arrow, InItsFirstSecondOfFlightItPassesThroughArrowsBowsAndThePlayerByName) {
    struct Case {
        const char* obstacle;
        bool passes;
    };
    const Case cases[] = {{"Arrow Rack", true}, {"LONGBOW", true}, {"PlayerBody", true}, {"Crate", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        Flight f;
        f.rig.AddWall(c.obstacle, {0, 1.0f, 2.0f}, {1, 1, 0.1f});
        f.rig.AddWall("Wall", {0, 1.0f, 5.0f}, {2, 2, 0.2f});
        f.Shoot();
        f.rig.StepSeconds(0.5f);
        ASSERT_TRUE(f.arrow->IsStuck());
        EXPECT_NEAR(f.arrow->GetTransform().TransformPoint({0, 0, 0.72f}).z, c.passes ? 4.95f : 2.0f, 0.01f) << "its head just in";
    }
}

TEST(Arrow, ALooseArrowGoesTenSecondsAfterTheShotAndOneTakenInHandStays) {
    PropsRig rig;
    rig.AddWall("Wall", {0, 1.0f, 3.0f}, {2, 2, 0.2f});
    eng::GameObject& left = rig.Place("Arrow2", kFrom);
    eng::GameObject& taken = rig.Place("Arrow2", kFrom + eng::Vec3{0.3f, 0, 0});
    rig.Step();
    const eng::Ref<eng::GameObject> leftAlone = &left;
    const eng::Ref<eng::GameObject> pickedUp = &taken;
    const double shotAt = rig.scene->GetClock().Time;
    for (eng::GameObject* go : {&left, &taken}) {
        auto* arrow = go->GetComponent<Orvo::Arrow>();
        arrow->ShootArrow(arrow->GetTransform().GetForward() * kSpeed);
    }
    rig.StepSeconds(1.0f);
    ASSERT_TRUE(taken.GetComponent<Orvo::Arrow>()->IsStuck());
    // The right hand goes to the stuck shaft and takes it out of the wall.
    rig.MoveHand(rig.right, taken.GetTransform().TransformPoint({0, 0, 0.4f}), 20);
    rig.HoldInRightHand(*taken.GetComponent<Orvo::Grabbable>());
    EXPECT_FALSE(taken.GetComponent<Orvo::Arrow>()->IsStuck());
    rig.MoveHand(rig.right, {0.5f, 1.0f, 0.5f}, 20);
    rig.SetGrip(rig.right, 0.0f);

    while (rig.scene->GetClock().Time < shotAt + 9.9) rig.Step();
    EXPECT_TRUE(leftAlone);
    while (rig.scene->GetClock().Time < shotAt + 10.1) rig.Step();
    EXPECT_FALSE(leftAlone) << "gone 10 s after the shot";
    rig.StepSeconds(5.0f);
    ASSERT_TRUE(pickedUp) << "taken in hand within its 10 s: it stays";
    EXPECT_FALSE(pickedUp->GetComponent<eng::Rigidbody>()->IsKinematic) << "a loose body again, on the floor of the world";
}

} // namespace
