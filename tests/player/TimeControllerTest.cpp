// Slow motion on a real scene: simulated controllers, the silent audio device that records what
// played, frames of 1/50 s of real time.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "player/TimeController.h"
#include "tests/player/PlayerRig.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using testing_support::PlayerRig;

namespace {

// A player rig with a time controller and a recording audio device. The two clips differ in
// length, 600 and 400 samples at 1000 per second, so a haptic pulse can be matched to its sound by
// duration alone.
struct TimeRig : PlayerRig {
    TimeRig() {
        auto backend = std::make_unique<eng::NullAudioBackend>();
        // The plain pointer must be taken before the move, which hands ownership to the audio
        // system and leaves the local pointer empty.
        device = backend.get();
        scene->AddSystem<eng::AudioSystem>(std::move(backend));
        eng::GameObject& holder = scene->CreateObject("TimeController");
        holder.AddComponent<eng::AudioSource>();
        time = &holder.AddComponent<Orvo::TimeController>();
        time->SlowTimeClip = eng::AudioClip::Create("SlowTime", 1, 1000, std::vector<float>(600, 0.1f));    // 0.6 s
        time->SpeedupTimeClip = eng::AudioClip::Create("SpeedupTime", 1, 1000, std::vector<float>(400, 0.1f));  // 0.4 s
    }

    void HoldY(bool held) { left->SetFeature(eng::XRFeature::SecondaryButton, held); }
    float Scale() const { return scene->GetClock().TimeScale; }
    float FixedStep() const { return scene->GetClock().FixedDeltaTime; }

    eng::NullAudioBackend* device = nullptr;
    Orvo::TimeController* time = nullptr;
};

} // namespace

// The tap lasts one step, and slow motion then has to run its course without the button.
TEST(TimeController, ATapOfYSlowsTimeForTheSoundAndThenAQuarterSecondAndMoreOfGameTime) {
    TimeRig rig;
    rig.Step();
    rig.HoldY(true);
    rig.Step();
    rig.HoldY(false);
    EXPECT_TRUE(rig.time->TimeSlowing());
    EXPECT_EQ(rig.Scale(), 0.5f);
    // Slowing scales the physics step along with time: 0.02 * 0.5 = 0.01.
    EXPECT_EQ(rig.FixedStep(), 0.01f);  // half the step recorded at start
    ASSERT_EQ(rig.device->GetRecords().size(), 1u);
    EXPECT_EQ(rig.device->GetRecords()[0].Clip, "SlowTime");
    ASSERT_FALSE(rig.left->GetImpulses().empty());
    EXPECT_EQ(rig.left->GetImpulses().back().Amplitude, 0.2f);
    // The pulse on the left controller lasts as long as the clip that is playing.
    EXPECT_FLOAT_EQ(rig.left->GetImpulses().back().Duration, 0.6f);

    // The 0.6 s sound plays in real time; 0.35 s of game time at half speed is 0.7 s more.
    rig.Step(63);  // 1.26 s since the tap
    // The end is due at 0.6 + 0.7 = 1.3 s, so at 1.26 s time is still slow although the second
    // sound has already started.
    EXPECT_TRUE(rig.time->TimeSlowing());
    EXPECT_EQ(rig.Scale(), 0.5f);
    ASSERT_EQ(rig.device->GetRecords().size(), 2u);
    EXPECT_EQ(rig.device->GetRecords()[1].Clip, "SpeedupTime");
    EXPECT_FLOAT_EQ(rig.left->GetImpulses().back().Duration, 0.4f);
    // Six more frames make 69 * 0.02 = 1.38 s, just past the end.
    rig.Step(6);
    EXPECT_FALSE(rig.time->TimeSlowing());
    EXPECT_EQ(rig.Scale(), 1.0f);
    EXPECT_EQ(rig.FixedStep(), 0.02f);  // exactly the step recorded at start
}

// Three seconds is more than twice the 1.3 s that a tap lasts. The count of one sound shows that
// slowing is neither restarted nor ended meanwhile.
TEST(TimeController, HeldOrForcedItStaysSlowWithOneSound) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "held");
        TimeRig rig;
        rig.time->ForceTimeScale = forced;
        // Y is left alone in the forced case, so each pass tests a single cause.
        rig.HoldY(!forced);
        rig.StepSeconds(3.0f);
        EXPECT_TRUE(rig.time->TimeSlowing());
        EXPECT_EQ(rig.Scale(), 0.5f);
        EXPECT_EQ(rig.device->GetRecords().size(), 1u);
    }
}

TEST(TimeController, YIsIgnoredWhenItDoesNotSlowTime) {
    TimeRig rig;
    rig.time->YKeySlowsTime = false;
    rig.HoldY(true);
    rig.Step(10);
    EXPECT_FALSE(rig.time->TimeSlowing());
    EXPECT_EQ(rig.Scale(), 1.0f);
    EXPECT_TRUE(rig.device->GetRecords().empty());
}

// A positive rate gives a step of one refresh, such as 1/72 s at 72 Hz. Zero and negative rates
// leave the step at 0.02 and log one warning.
TEST(TimeController, TheStepFollowsTheDisplayAndAMissingRateKeepsIt) {
    struct Case {
        float hertz;
        float step;
        int warnings;
    };
    const Case cases[] = {{72.0f, 1.0f / 72.0f, 0}, {90.0f, 1.0f / 90.0f, 0}, {0.0f, 0.02f, 1}, {-60.0f, 0.02f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hertz << " Hz");
        testing_support::LogCapture log;
        TimeRig rig;
        // The rate and the switch are set before the first step, when the controller works out the
        // step it will later restore.
        rig.xr->SetDisplayRefreshRate(c.hertz);
        rig.time->SetFixedDelta = true;
        rig.Step();
        EXPECT_EQ(rig.FixedStep(), c.step);
        int warnings = 0;
        // Counts warnings only, so lines of other levels do not disturb the result.
        for (const auto& line : log.Lines()) warnings += line.level == eng::LogLevel::Warning ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings);
        // Slowing halves that step and resuming restores it exactly.
        rig.HoldY(true);
        rig.Step();
        // Halving a float is exact here, so plain equality is fair.
        EXPECT_EQ(rig.FixedStep(), c.step * 0.5f);
        rig.HoldY(false);
        // Longer than the 1.3 s that slow motion lasts after a tap.
        rig.StepSeconds(2.0f);
        EXPECT_EQ(rig.FixedStep(), c.step);
    }
}
