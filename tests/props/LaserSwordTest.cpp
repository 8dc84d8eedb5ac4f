// The laser sword from its template, held in the right hand with its blade pointing ahead (+z).

#include "grab/Grabbable.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "props/LaserSword.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

namespace {

using testing_support::PropsRig;

// Each instance builds its own scene, so no blade length, switch state or haptic impulse carries
// over from one test or case to another.
struct HeldSword {
    HeldSword() {
        sword = rig.Place("LaserSword", rig.right.controller->GetPosition()).GetComponent<Orvo::LaserSword>();
        rig.HoldInRightHand(*sword->GetComponent<Orvo::Grabbable>());
        rig.StepSeconds(0.5f);  // turned into the hand
    }
    // The blade's local y scale serves as its length: 1 is fully out, and the wall test expects
    // 0.4 for a wall 0.4 m ahead.
    float Length() const { return sword->BladeTransform->GetLocalScale().y; }
    bool Shown() const { return sword->BladeTransform->GetGameObject().GetActiveSelf(); }
    eng::AudioSource& Hum() const { return *sword->CollisionAudio; }
    eng::Vec3 Origin() const { return sword->RaycastTransform->GetPosition(); }

    PropsRig rig;
    Orvo::LaserSword* sword = nullptr;
};

TEST(LaserSword, ATriggerPastAFifthGrowsTheBladeClosingFrameTimeTimesTenOfTheGapEachFrame) {
    struct Case {
        float trigger;
        float lengths[3];  // after each of three frames
    };
    // The gap to full length goes 1, 0.8, 0.64, 0.512, which gives the lengths 0.2, 0.36 and
    // 0.488. The rows for 0.21 and 1.0 match because the trigger decides only whether the blade
    // grows, not how fast.
    const Case cases[] = {
        {0.2f, {0.0f, 0.0f, 0.0f}},
        {0.21f, {0.2f, 0.36f, 0.488f}},  // 0.02 s x 10: a fifth of what is left, each frame
        {1.0f, {0.2f, 0.36f, 0.488f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // A new sword for each case, since the expected lengths count from a blade that has not
        // grown yet.
        HeldSword s;
        EXPECT_FALSE(s.Shown());
        EXPECT_FALSE(s.Hum().IsPlaying());
        s.rig.SetTrigger(s.rig.right, c.trigger);
        for (float expected : c.lengths) {
            s.rig.Step();
            EXPECT_NEAR(s.Length(), expected, 1e-4f);
        }
        EXPECT_EQ(s.Shown(), c.trigger > 0.2f);
        EXPECT_EQ(s.Hum().IsPlaying(), c.trigger > 0.2f) << "the hum plays while the blade is out";
    }
}

TEST(LaserSword, ABladeAgainstAWallIsCutShortThereWithSparksADoubleHumAndABuzz) {
    HeldSword s;
    s.rig.SetTrigger(s.rig.right, 1.0f);
    s.rig.StepSeconds(1.0f);
    EXPECT_NEAR(s.Length(), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s.Hum().Pitch, 1.0f);

    // A wall whose face is 0.4 m ahead of the blade's origin.
    eng::GameObject& wall = s.rig.AddWall("Wall", s.Origin() + eng::Vec3{0, 0, 0.45f}, {1, 1, 0.1f});
    // Drops earlier impulses, so the count below covers just the three frames against the wall, at
    // least one impulse a frame.
    s.rig.right.device->ClearImpulses();
    s.rig.Step(3);
    EXPECT_TRUE(s.sword->Colliding);
    // The wall's centre is 0.45 m ahead and half its thickness is 0.05 m, so the blade ends at
    // 0.4.
    EXPECT_NEAR(s.Length(), 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(s.Hum().Pitch, 2.0f);
    eng::ParticleSystem& sparks = *s.sword->CollisionParticle;
    EXPECT_TRUE(sparks.IsPlaying());
    const eng::Transform& holder = *sparks.GetTransform().GetParent();
    EXPECT_LT(eng::Vec3::Distance(holder.GetPosition(), s.Origin() + eng::Vec3{0, 0, 0.4f}), 1e-3f) << "sparks at the wall";
    EXPECT_LT(eng::Vec3::Angle(holder.GetUp(), eng::Vec3::Back()), 0.1f) << "up along the wall's face";
    EXPECT_GE(s.rig.right.device->GetImpulses().size(), 3u);
    EXPECT_FLOAT_EQ(s.rig.right.device->GetImpulses().back().Amplitude, 0.1f);
    // The left hand's impulses were not cleared, so this covers the whole test: the buzz goes only
    // to the hand holding the sword.
    EXPECT_TRUE(s.rig.left.device->GetImpulses().empty());

    s.rig.scene->DestroyImmediate(&wall);
    // The blade has 0.6 left to grow. At a fifth of the gap per 0.02 s frame, 30 frames leave
    // about 0.0007, just inside the tolerance of 0.001 below.
    s.rig.StepSeconds(0.6f);
    EXPECT_FALSE(s.sword->Colliding);
    EXPECT_FLOAT_EQ(s.Hum().Pitch, 1.0f);
    EXPECT_FALSE(sparks.IsPlaying());
    EXPECT_NEAR(s.Length(), 1.0f, 1e-3f) << "grown back to its full length";
}

TEST(LaserSword, ButtonBSwitchesTheBladeOnAndOffOnlyWhileTheSwordIsHeld) {
    HeldSword s;
    // The button is down for one frame and then released, so the next call counts as a new press.
    // The second that follows gives the blade time to grow out or draw in fully.
    auto pressB = [&] {
        s.rig.right.device->SetFeature(eng::XRFeature::SecondaryButton, true);
        s.rig.Step();
        s.rig.right.device->SetFeature(eng::XRFeature::SecondaryButton, false);
        s.rig.StepSeconds(1.0f);
    };
    pressB();
    EXPECT_TRUE(s.sword->SaberSwitchOn);
    EXPECT_NEAR(s.Length(), 1.0f, 1e-3f) << "out without the trigger";
    pressB();
    EXPECT_FALSE(s.sword->SaberSwitchOn);
    EXPECT_FALSE(s.Shown());

    // The sword is let go with its switch off, so a press that still reached it would show as the
    // switch turning on.
    s.rig.SetGrip(s.rig.right, 0.0f);
    s.rig.Step(2);
    pressB();
    EXPECT_FALSE(s.sword->SaberSwitchOn) << "a sword lying free ignores the button";
}

} // namespace
