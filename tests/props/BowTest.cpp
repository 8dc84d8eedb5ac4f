// The bow held in the left hand of a small scene, drawn by the right: draw and launch speed, the
// haptic steps, the draw and release sounds, dropping the bow, nocking a held arrow, the limbs.

#include "grab/Grabbable.h"
#include "platform/core/Quat.h"
#include "platform/physics/Rigidbody.h"
#include "props/Arrow.h"
#include "props/Bow.h"
#include "tests/props/ArcheryRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testing_support::PropsRig;
using testing_support::TestBow;

constexpr eng::Vec3 kGrip{-0.5f, 1.0f, 0.0f};  // where the left hand holds the bow

struct Shot {
    eng::Vec3 velocity;  // one frame after the release
    float drawPercent = 0.0f;
    float stringDistance = 0.0f;
    float nockBack = 0.0f;  // the nock's distance from its rest at the release
};

// Releases the nocked arrow with the right trigger and reads its flight after the next physics step.
Shot Release(TestBow& t) {
    // The draw and the arrow pointer are read before the trigger opens, because the release clears
    // GrabbedArrow and lets the string go back. Only the velocity is read afterwards.
    Shot shot;
    shot.drawPercent = t.bow->DrawPercent();
    shot.stringDistance = t.bow->StringDistance;
    shot.nockBack = eng::Vec3::Distance(t.knock->GetPosition(), t.StringRest());
    Orvo::Arrow* arrow = t.bow->GrabbedArrow.Get();
    t.rig.SetTrigger(t.rig.right, 0.0f);
    t.rig.Step(2);
    EXPECT_EQ(t.bow->GrabbedArrow.Get(), nullptr);
    if (arrow) shot.velocity = arrow->GetComponent<eng::Rigidbody>()->GetVelocity();
    return shot;
}

TEST(Bow, TheNockFollowsTheHandToFullDrawAndTheArrowLeavesAtFiftyMetresASecondPerMetreOfDraw) {
    struct Case {
        const char* name;
        float handBack;  // metres behind the string's rest
        int frames;      // taken to get there
        float percent;
        float nockBack;
        float speed;
    };
    const Case cases[] = {
        {"a third of a full draw", 0.1f, 10, 33.3f, 0.1f, 5.0f},
        {"half draw", 0.15f, 10, 50.0f, 0.15f, 7.5f},
        {"full draw", 0.3f, 20, 100.0f, 0.3f, 15.0f},
        {"half as far again: held at full draw", 0.45f, 20, 100.0f, 0.3f, 15.0f},
        {"the hand 2 m back: held at full draw", 2.0f, 40, 100.0f, 0.3f, 15.0f},
        {"snatched back 0.4 m in a frame (20 m/s)", 0.4f, 1, 100.0f, 0.3f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropsRig rig;
        TestBow t(rig, kGrip);
        t.TakeInLeftHand();
        t.NockFromString();
        t.Draw(c.handBack, c.frames);
        // Two frames with the hand still, so that what Release reads belongs to the hand's last
        // place, even after the pull made in a single frame.
        rig.Step(2);
        const Shot shot = Release(t);
        EXPECT_NEAR(shot.stringDistance, c.handBack, 1e-3f) << "the hand's real distance";
        EXPECT_NEAR(shot.drawPercent, c.percent, 0.1f);
        EXPECT_NEAR(shot.nockBack, c.nockBack, 1e-3f);
        // Along the bow (+z) at the draw's speed; gravity has had one step.
        EXPECT_NEAR(shot.velocity.z, c.speed, 0.02f);
        EXPECT_NEAR(shot.velocity.x, 0.0f, 0.02f);
        // One step of gravity: 9.81 * 0.02 s is about 0.196 m/s downwards.
        EXPECT_NEAR(shot.velocity.y, -9.81f * PropsRig::FrameSeconds, 0.02f);
    }
}

// The steps lie at 30, 40 and so on up to 100 %, which makes eight ticks for a full draw. The
// quick pull climbs 20 % a frame and so can pass two steps at once; its ticks may come later than
// their steps, and the checks therefore set only a lower bound for each.
TEST(Bow, EachHapticStepTicksOnceInRisingOrderAndNoneWhileTheDrawHolds) {
    struct Case {
        const char* name;
        int drawFrames;  // to full draw
    };
    const Case cases[] = {{"a steady two-second draw", 100}, {"a quick pull in a tenth of a second", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropsRig rig;
        TestBow t(rig, kGrip);
        t.TakeInLeftHand();
        t.NockFromString();
        // Impulses from before the draw must not enter the counts below.
        rig.right.device->ClearImpulses();
        std::vector<float> tickedAt;  // the draw percentage in each frame that brought a tick
        // Runs the frames one by one, moving the hand before each step. Every impulse that a step
        // adds stores the draw percentage of that frame, so two in one frame would store the same
        // value twice.
        auto watch = [&](int frames, const std::function<void(int)>& move) {
            for (int i = 1; i <= frames; ++i) {
                const std::size_t before = rig.right.device->GetImpulses().size();
                move(i);
                rig.Step();
                for (std::size_t n = before; n < rig.right.device->GetImpulses().size(); ++n) tickedAt.push_back(t.bow->DrawPercent());
            }
        };
        const eng::Vec3 rest = t.StringRest();
        const eng::Vec3 back = -t.bow->GetTransform().GetForward();
        // Counting from 1 makes the last frame land exactly on 0.3 m. In the five-frame pull the
        // hand moves 0.06 m a frame.
        watch(c.drawFrames, [&](int i) { rig.right.controller->SetPosition(rest + back * (0.3f * static_cast<float>(i) / static_cast<float>(c.drawFrames))); });
        // Long enough for ticks that lag behind a quick pull to arrive before the count that must
        // stay unchanged is taken.
        watch(80, [](int) {});  // held at full draw for 1.6 s
        const std::size_t afterHold = tickedAt.size();
        watch(40, [](int) {});
        EXPECT_EQ(tickedAt.size(), afterHold) << "nothing while the draw holds";

        ASSERT_EQ(tickedAt.size(), 8u);
        for (std::size_t i = 0; i < tickedAt.size(); ++i) {
            // The tick at index 0 needs at least 30 %, the one at index 7 the full 100 %, less
            // 0.01 for rounding.
            EXPECT_GE(tickedAt[i], 30.0f + 10.0f * static_cast<float>(i) - 0.01f) << "tick " << i << " after its step";
            if (i > 0) {
                EXPECT_GE(tickedAt[i], tickedAt[i - 1]) << "rising";
            }
        }
        for (const eng::HapticImpulse& impulse : rig.right.device->GetImpulses()) {
            EXPECT_FLOAT_EQ(impulse.Amplitude, 0.1f);
            EXPECT_FLOAT_EQ(impulse.Duration, 0.1f);
        }
        EXPECT_TRUE(rig.left.device->GetImpulses().empty()) << "the bow's hand feels nothing";

        // Eased down and drawn again from under the first step: the table ticks again.
        t.Draw(0.05f, 10);
        // At 0.05 m the draw is 16.7 %, under the 30 % step, which is what makes the table ready
        // to tick anew.
        const std::size_t before = rig.right.device->GetImpulses().size();
        EXPECT_EQ(before, 8u) << "nothing while easing back";
        t.Draw(0.3f, 100);
        rig.Step(5);
        // Eight from the first draw and eight from the second, as the impulses were not cleared in
        // between.
        EXPECT_EQ(rig.right.device->GetImpulses().size(), 16u);
    }
}

// Both sounds are ranges of the one "Bow" clip, so the records are told apart by their order and
// ClipTime. The hand crosses 30 % twice with the same arrow, at 0.2 m (66.7 %) each time, and this
// must give a single draw sound.
TEST(Bow, TheDrawSoundPlaysOncePerArrowPastThirtyPercentAndTheReleaseSoundItsWholeRangeAtAnyTimeScale) {
    for (const float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        PropsRig rig;
        rig.scene->GetClock().TimeScale = timeScale;
        TestBow t(rig, kGrip);
        t.TakeInLeftHand();
        t.NockFromString();
        t.Draw(0.08f, 10);  // 27 %
        EXPECT_TRUE(ClipRecords(rig, "Bow").empty());
        t.Draw(0.2f, 10);
        t.Draw(0.05f, 10);
        t.Draw(0.2f, 10);
        rig.Step();
        const auto draws = ClipRecords(rig, "Bow");
        ASSERT_EQ(draws.size(), 1u) << "once for this arrow";
        EXPECT_FLOAT_EQ(draws[0].ClipTime, 0.0f);
        EXPECT_FLOAT_EQ(draws[0].Settings.Volume, 0.4f);
        // Pitch follows the time scale, so the sound slows with the game. At 0.5 the 1.66 s range
        // takes 3.32 s on the device, and the release's 0.53 s takes 1.06 s.
        EXPECT_FLOAT_EQ(draws[0].Settings.Pitch, timeScale);
        EXPECT_NEAR(*draws[0].ScheduledEndTime - draws[0].StartTime, 1.66 / timeScale, 1e-4);

        Release(t);
        const auto sounds = ClipRecords(rig, "Bow");
        ASSERT_EQ(sounds.size(), 2u);
        const eng::AudioPlayRecord& release = sounds[1];
        EXPECT_FLOAT_EQ(release.ClipTime, 1.67f);
        EXPECT_FLOAT_EQ(release.Settings.Volume, 0.3f);
        EXPECT_FLOAT_EQ(release.Settings.Pitch, timeScale);
        EXPECT_NEAR(*release.ScheduledEndTime - release.StartTime, (2.2 - 1.67) / timeScale, 1e-4);

        // Release left the trigger open and the hand drawn back; this returns the hand to the
        // string and pulls the trigger again for a new arrow.
        t.NockFromString();
        t.Draw(0.2f, 10);
        EXPECT_EQ(ClipRecords(rig, "Bow").size(), 3u) << "the next arrow's draw";
    }
}

TEST(Bow, DroppingTheBowShootsTheNockedArrowWithItsDrawAndTheStringEasesBack) {
    PropsRig rig;
    TestBow t(rig, kGrip);
    t.TakeInLeftHand();
    t.NockFromString();
    t.Draw(0.2f, 10);
    rig.Step();
    // Kept before the drop, since the bow lets go of its reference when it shoots.
    Orvo::Arrow* arrow = t.bow->GrabbedArrow.Get();
    ASSERT_NE(arrow, nullptr);
    // Only the left grip opens. The right trigger stays pulled, so the shot comes from losing the
    // bow and not from the usual release.
    rig.SetGrip(rig.left, 0.0f);
    rig.Step(2);
    EXPECT_FALSE(t.grabbable->BeingHeld());
    EXPECT_EQ(t.bow->GrabbedArrow.Get(), nullptr);
    EXPECT_TRUE(arrow->Flying);
    // A draw of 0.2 m times 50 gives 10 m/s.
    EXPECT_NEAR(arrow->GetComponent<eng::Rigidbody>()->GetVelocity().z, 10.0f, 0.02f);
    rig.Step(3);
    EXPECT_NEAR(t.bow->DrawPercent(), 0.0f, 0.01f);
    EXPECT_NEAR(eng::Vec3::Distance(t.knock->GetPosition(), t.StringRest()), 0.0f, 1e-4f);
}

TEST(Bow, AHeldArrowBroughtToTheStringIsNockedWhileAMissingArrowTemplateOnlyStopsDrawingFromTheString) {
    PropsRig rig;
    testing_support::LogCapture log;
    TestBow t(rig, kGrip);
    t.bow->ArrowTemplateName = "NoSuchArrow";
    t.TakeInLeftHand();
    // The steps of NockFromString are written out here because that helper asserts that an arrow
    // appears, which must not happen without a template.
    rig.MoveHand(rig.right, t.StringRest(), 10);
    rig.SetTrigger(rig.right, 1.0f);
    rig.Step(10);
    EXPECT_EQ(t.bow->GrabbedArrow.Get(), nullptr);
    int warnings = 0;
    // Each matching warning adds one. The trigger was held for ten frames, so a warning in every
    // frame would show up as a larger count.
    for (const auto& line : log.Lines()) warnings += line.level == eng::LogLevel::Warning && line.text.find("NoSuchArrow") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "said once, not every frame";
    rig.SetTrigger(rig.right, 0.0f);

    // An arrow taken in the right hand away from the bow, then brought to the string.
    const eng::Vec3 away{0.5f, 1.0f, 0.5f};
    rig.MoveHand(rig.right, away, 10);
    // The arrow's origin lies 0.3 m behind the hand, which puts the hand on the shaft ahead of the
    // nock end.
    eng::GameObject& held = rig.Place("Arrow2", away - eng::Vec3{0, 0, 0.3f});
    rig.HoldInRightHand(*held.GetComponent<Orvo::Grabbable>());
    rig.MoveHand(rig.right, t.StringRest(), 20);
    // The same arrow object that the hand carried must be nocked, not a new one; the template name
    // is still the missing one.
    ASSERT_EQ(t.bow->GrabbedArrow.Get(), held.GetComponent<Orvo::Arrow>());
    t.Draw(0.3f, 20);
    rig.Step();
    rig.SetGrip(rig.right, 0.0f);  // a held arrow is shot by letting go of its grip
    rig.Step(2);
    EXPECT_EQ(t.bow->GrabbedArrow.Get(), nullptr);
    EXPECT_NEAR(held.GetComponent<eng::Rigidbody>()->GetVelocity().z, 15.0f, 0.02f);
    EXPECT_EQ(held.GetComponent<Orvo::Grabbable>()->GrabButton, Orvo::GrabButton::Grip);
}

// At 50 degrees a second a frame of 0.02 s turns the limb by 1 degree, so the whole bend takes ten
// frames. The 1.1 degree tolerance on the halfway checks allows for one frame more or less.
TEST(BowArm, ALimbBendsTenDegreesFromHalfDrawAtFiftyDegreesASecondAndIsStraightAtOnceBelowFivePercent) {
    PropsRig rig;
    TestBow t(rig, kGrip);
    t.TakeInLeftHand();
    t.NockFromString();
    // An unsigned angle from straight, which says nothing about the axis; the comparison with
    // Euler(10, 0, 0) further down covers that.
    auto bend = [&] { return eng::Quat::Angle(t.upperLimb->GetLocalRotation(), eng::Quat::Identity()); };
    t.Draw(0.12f, 5);  // 40 %: below where it starts to bend
    rig.Step(5);
    EXPECT_NEAR(bend(), 0.0f, 1e-3f);
    t.Draw(0.18f, 1);  // 60 %
    rig.Step(4);       // 0.1 s since it passed half draw
    EXPECT_NEAR(bend(), 5.0f, 1.1f);
    // Ten more frames would bring the bend to about 15 degrees if it were not held at 10.
    rig.Step(10);
    EXPECT_NEAR(bend(), 10.0f, 1e-3f);
    EXPECT_NEAR(eng::Quat::Angle(t.upperLimb->GetLocalRotation(), eng::Quat::Euler(10, 0, 0)), 0.0f, 1e-3f) << "about x";
    t.Draw(0.06f, 1);  // 20 %: back towards straight at the same speed
    rig.Step(5);
    EXPECT_NEAR(bend(), 5.0f, 1.1f);
    t.Draw(0.01f, 1);  // 3 %
    // At the ordinary speed these few frames would take off about 3 of the remaining 5 degrees, so
    // a zero here shows that the limb snaps straight.
    rig.Step(2);
    EXPECT_NEAR(bend(), 0.0f, 1e-3f);
}

} // namespace
