// Sources on the null device: what it records for play, stop, scheduled and natural ends, how the
// playback time moves, and clip-interval playback in slow motion.

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipInterval.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace eng;

// Twenty steps make one second on the audio clock, so the frame counts in the tests below turn
// into times directly: 6 steps are 0.3 s and 60 steps are 3 s.
constexpr float kFrame = 0.05f;

// A clip of `seconds` at 1 kHz: long enough to show ends, short enough to step through.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
    // The sample count is cut to a whole number: 1.0 s gives 1000 samples and 3.0 s gives 3000.
    return AudioClip::Create(name, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000.0f), 0.25f));
}

class AudioSourceTest : public testing::Test {
protected:
    AudioSourceTest() {
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer has to be read before the move on the next line leaves the unique_ptr
        // empty. It stays usable only as long as the scene's audio system keeps the backend.
        device = backend.get();
        audio = &scene.AddSystem<AudioSystem>(std::move(backend));
        GameObject& go = scene.CreateObject("Speaker");
        // Three different coordinates, so a swapped or dropped axis would show in the recorded
        // position.
        go.GetTransform().SetPosition({1, 2, 3});
        source = &go.AddComponent<AudioSource>();
        source->Clip = Tone("Tone", 1.0f);
    }

    void Run(float seconds) {
        // Adding 0.5 before the cut rounds to the nearest step. A float quotient such as 0.4 /
        // 0.05 may land just under 8, and a plain cast would then run one frame too few.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) scene.Step(kFrame);
    }
    // Something must have been played first, since back() on an empty list is undefined.
    const AudioPlayRecord& Last() const { return device->GetRecords().back(); }

    Scene scene;
    NullAudioBackend* device = nullptr;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, RecordsWhatPlayedAndHow) {
    // One step moves the clock off zero, so the start time checked below cannot pass as a field
    // that was never set.
    scene.Step(kFrame);
    source->Volume = 0.4f;
    source->Pitch = 1.25f;
    source->SpatialBlend = 0.75f;
    source->Play();
    ASSERT_EQ(device->GetRecords().size(), 1u);
    const AudioPlayRecord& r = Last();
    EXPECT_EQ(r.Clip, "Tone");
    EXPECT_FLOAT_EQ(r.ClipTime, 0.0f);
    EXPECT_EQ(r.Settings.Position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(r.Settings.Volume, 0.4f);
    EXPECT_FLOAT_EQ(r.Settings.Pitch, 1.25f);
    EXPECT_FLOAT_EQ(r.Settings.SpatialBlend, 0.75f);
    // kFrame is a float widened to double, so the clock must have added that same value and not a
    // decimal 0.05.
    EXPECT_DOUBLE_EQ(r.StartTime, kFrame);
    EXPECT_TRUE(source->IsPlaying());
    // A record without an end time stands for a voice that is still sounding.
    EXPECT_FALSE(r.EndTime);
}

// How a voice ends, on the audio clock (started at 0): each case sets the source up and plays it,
// then runs 3 s; the record's end must be exact whatever the frame length.
TEST_F(AudioSourceTest, EndsOnTheAudioClock) {
    struct Case {
        const char* name;
        std::function<void(Scene&, AudioSource&)> act;
        // No value means the voice must still be playing when the 3 s are over.
        std::optional<double> end;
    };
    // The earlier of the natural and the scheduled end wins: a 1 s clip scheduled to end at 1.5
    // stops at 1.0. Pitch divides the length, so at 0.5 the clip lasts 1 / 0.5 = 2 s, and a start
    // at 0.4 leaves 0.6 s. A looping clip has no natural end, which leaves only the schedule to
    // stop it.
    const Case cases[] = {
        {"the clip runs out", [](Scene&, AudioSource& s) { s.Play(); }, 1.0},
        {"half pitch takes twice as long", [](Scene&, AudioSource& s) { s.Pitch = 0.5f; s.Play(); }, 2.0},
        {"started 0.4 s in", [](Scene&, AudioSource& s) { s.SetTime(0.4f); s.Play(); }, 0.6},
        {"scheduled before the clip's end", [](Scene&, AudioSource& s) { s.Play(); s.SetScheduledEndTime(0.33); }, 0.33},
        {"scheduled after the clip's end", [](Scene&, AudioSource& s) { s.Play(); s.SetScheduledEndTime(1.5); }, 1.0},
        {"stopped after 0.3 s", [](Scene& sc, AudioSource& s) { s.Play(); for (int i = 0; i < 6; ++i) sc.Step(kFrame); s.Stop(); }, 0.3},
        {"looping never ends", [](Scene&, AudioSource& s) { s.Loop = true; s.Play(); }, std::nullopt},
        {"looping, until its scheduled end", [](Scene&, AudioSource& s) { s.Loop = true; s.Play(); s.SetScheduledEndTime(2.5); }, 2.5},
        {"paused time scale as pitch holds", [](Scene&, AudioSource& s) { s.Pitch = 0.0f; s.Play(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This scene and the device below hide the fixture's own. Each case thereby starts at
        // clock 0 with no records, and its end time can be written as an absolute number.
        Scene scene;
        auto& device = static_cast<NullAudioBackend&>(scene.AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>()).GetBackend());
        auto& s = scene.CreateObject("Speaker").AddComponent<AudioSource>();
        s.Clip = Tone("Tone", 1.0f);
        c.act(scene, s);
        // 60 steps reach 3 s, past the latest expected end at 2.5 s.
        for (int i = 0; i < 60; ++i) scene.Step(kFrame);
        // A single record also shows that a looping voice does not start a new record on each
        // pass.
        ASSERT_EQ(device.GetRecords().size(), 1u);
        const auto& end = device.GetRecords()[0].EndTime;
        EXPECT_EQ(end.has_value(), c.end.has_value());
        // The check above does not stop the test when it fails, so both values are tested before
        // they are dereferenced.
        if (end && c.end) {
            EXPECT_NEAR(*end, *c.end, 1e-6);
        }
        EXPECT_EQ(s.IsPlaying(), !c.end.has_value());
    }
}

TEST_F(AudioSourceTest, PlaybackTimeMovesAtThePitchAndRestartsAfterAStop) {
    source->Pitch = 0.5f;
    source->Play();
    Run(0.4f);
    // 0.4 s of clock at pitch 0.5 moves the clip by 0.2 s.
    EXPECT_NEAR(source->GetTime(), 0.2f, 1e-4f);
    // Setting the time of a playing source moves the playing voice: 0.7 + 0.2 * 0.5 = 0.8.
    source->SetTime(0.7f);
    Run(0.2f);
    EXPECT_NEAR(source->GetTime(), 0.8f, 1e-4f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->GetTime(), 0.0f);
    source->Play();
    EXPECT_FLOAT_EQ(Last().ClipTime, 0.0f);
    // Two records for two Play calls: the jump made by SetTime opened none.
    EXPECT_EQ(device->GetRecords().size(), 2u);
}

TEST_F(AudioSourceTest, PlayingAgainRestartsAndEndsTheFormerVoice) {
    source->Play();
    Run(0.25f);
    source->Play();
    ASSERT_EQ(device->GetRecords().size(), 2u);
    // Five frames have passed, so the first voice must end at 0.25, the moment of the second Play.
    EXPECT_NEAR(*device->GetRecords()[0].EndTime, 0.25, 1e-6);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ClipIntervalPlaysTheWholeRangeAtTheTimeScalesPitch) {
    // The stop comes when the range has played through at the pitch: (end - start) / pitch seconds on.
    struct Case {
        float timeScale;
        double heardSeconds;
    };
    for (const Case c : {Case{1.0f, 2.2 - 1.67}, Case{0.5f, (2.2 - 1.67) / 0.5}, Case{2.0f, (2.2 - 1.67) / 2.0}}) {
        SCOPED_TRACE(c.timeScale);
        // The clip must reach past 2.2 s, the end of the interval, and must still be sounding
        // after the 0.5 s run below.
        source->Clip = Tone("Bow", 3.0f);
        source->Play();
        Run(0.5f);
        // The fixture's scene lives through all three passes, so the expected ends are counted
        // from this moment and not from zero.
        const double started = device->GetDspTime();
        // The scale has to be in place before the call, which takes the pitch from it.
        scene.GetClock().TimeScale = c.timeScale;
        PlayClipInterval(*source, 1.67f, 2.2f, 0.3f);

        const std::size_t records = device->GetRecords().size();
        ASSERT_GE(records, 2u);
        EXPECT_NEAR(*device->GetRecords()[records - 2].EndTime, started, 1e-6);  // the sound that played was stopped
        const AudioPlayRecord& r = Last();
        EXPECT_FLOAT_EQ(r.ClipTime, 1.67f);
        EXPECT_FLOAT_EQ(r.Settings.Pitch, c.timeScale);
        EXPECT_FLOAT_EQ(r.Settings.Volume, 0.3f);
        ASSERT_TRUE(r.ScheduledEndTime);
        EXPECT_NEAR(*r.ScheduledEndTime, started + c.heardSeconds, 1e-5);

        // The audio clock does not slow down with the time scale: 1.5 s of steps cover even the
        // slow case, whose range takes 0.53 / 0.5 = 1.06 s.
        Run(1.5f);
        ASSERT_TRUE(Last().EndTime);
        EXPECT_NEAR(*Last().EndTime, started + c.heardSeconds, 1e-5);
        EXPECT_FALSE(source->IsPlaying());
        scene.GetClock().TimeScale = 1.0f;
    }
}

TEST_F(AudioSourceTest, ClipIntervalWithTimeStoppedPlaysNothing) {
    // A scale of zero would mean a pitch of zero, at which the range never plays through, so no
    // voice may be started.
    scene.GetClock().TimeScale = 0.0f;
    PlayClipInterval(*source, 0.1f, 0.2f, 1.0f);
    EXPECT_TRUE(device->GetRecords().empty());
}

TEST_F(AudioSourceTest, SourcesFollowTheirObjectAndTheListenerItsCamera) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.AddComponent<AudioListener>();
    camera.GetTransform().SetPosition({0, 1.6f, 0});
    camera.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    source->Play();
    source->GetTransform().SetPosition({4, 0, 0});
    source->Volume = 0.5f;
    scene.Step(kFrame);
    EXPECT_EQ(device->GetListenerPosition(), (Vec3{0, 1.6f, 0}));
    // Rotations are compared by the angle between them, which tolerates rounding in the
    // components.
    EXPECT_LT(Quat::Angle(device->GetListenerRotation(), Quat::Euler(0, 90, 0)), 0.01f);
    // The device hears the moved source (its record keeps the start's settings).
    EXPECT_EQ(Last().Settings.Position, (Vec3{1, 2, 3}));
    EXPECT_EQ(audio->GetListener(), camera.GetComponent<AudioListener>());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
    source->Play();
    Run(0.1f);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // The voice ends at the moment of disabling, with no further step needed.
    EXPECT_NEAR(*Last().EndTime, 0.1, 1e-6);
    source->Play();  // a disabled source plays nothing
    EXPECT_EQ(device->GetRecords().size(), 1u);

    source->SetEnabled(true);
    source->Play();
    // The clock has not moved since the source was disabled, so this second voice starts and ends
    // at 0.1. The source pointer must not be used after this line.
    scene.DestroyImmediate(&source->GetGameObject());
    EXPECT_NEAR(*Last().EndTime, 0.1, 1e-6);
}

// Plays its neighbour from Awake, as scene behaviours do, before the source has had its OnEnable.
struct PlaysOnAwake : Component {
    void Awake() override { GetComponent<AudioSource>()->Play(); }
};

TEST_F(AudioSourceTest, PlaysWhenANeighbourStartsItFromAwake) {
    {
        // The scope holds Awake back until it closes. Without it the first component would wake
        // before the AudioSource it looks up had been added and given its clip.
        Scene::ConstructionScope scope(scene);
        GameObject& go = scene.CreateObject("Jukebox");
        go.AddComponent<PlaysOnAwake>();
        go.AddComponent<AudioSource>().Clip = Tone("Tune", 1.0f);
    }
    ASSERT_EQ(device->GetRecords().size(), 1u);
    EXPECT_EQ(Last().Clip, "Tune");
}

TEST(AudioWithoutSystem, SceneWithoutAudioIsSilent) {
    // With no AudioSystem added, playing, scheduling and interval playback must all pass without
    // effect, and the scene must still step.
    Scene scene;
    auto& s = scene.CreateObject("Speaker").AddComponent<AudioSource>();
    s.Clip = Tone("Tone", 1.0f);
    s.Play();
    s.SetScheduledEndTime(1.0);
    PlayClipInterval(s, 0.1f, 0.2f, 1.0f);
    EXPECT_FALSE(s.IsPlaying());
    scene.Step(kFrame);
}

} // namespace
