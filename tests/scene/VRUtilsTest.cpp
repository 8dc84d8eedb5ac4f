// The shared helper: the in-world debug log and one-shot positional sounds.

#include "scene/VRUtils.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;
using Orvo::VRUtils;

// Seconds per step; the slow-motion test halves it to 0.025 s of game time.
constexpr float kFrame = 0.05f;

// Gives each test a scene with a null audio device, a canvas panel with a holder for lines, and a
// VRUtils whose DebugTextHolder is still unset, so that tests of the log opt in to it.
class VRUtilsTest : public testing::Test {
protected:
    VRUtilsTest() {
        auto backend = std::make_unique<NullAudioBackend>();
        // Taken before the move: the audio system owns the backend afterwards, and this pointer is
        // only for reading its play records.
        device = backend.get();
        scene.AddSystem<AudioSystem>(std::move(backend));
        GameObject& panel = scene.CreateObject("Debug Panel");
        panel.AddComponent<RectTransform>();
        panel.AddComponent<Canvas>();
        holder = &scene.CreateObject("Lines", &panel.GetTransform()).AddComponent<RectTransform>();
        utils = &scene.CreateObject("VRUtils").AddComponent<VRUtils>();
    }

    std::vector<std::string> LineTexts() const {
        std::vector<std::string> out;
        for (int i = 0; i < holder->GetChildCount(); ++i) {
            GameObject& line = holder->GetChild(i)->GetGameObject();
            // Checked here so that every test reading the lines also checks their object names.
            EXPECT_EQ(line.GetName(), "Debug Text");
            out.push_back(line.GetComponent<Text>()->GetText());
        }
        return out;
    }

    Scene scene;
    NullAudioBackend* device = nullptr;
    RectTransform* holder = nullptr;
    VRUtils* utils = nullptr;
    testing_support::LogCapture log;
};

TEST_F(VRUtilsTest, KeepsTheNewestLinesUnderTheHolder) {
    utils->DebugTextHolder = holder;
    utils->DebugTextColor = Color{1, 0.5f, 0, 1};
    for (int i = 1; i <= 11; ++i) utils->Log("line " + std::to_string(i));

    std::vector<std::string> expected;
    for (int i = 2; i <= 11; ++i) expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(LineTexts(), expected) << "the oldest line goes at once, not at the end of the frame";
    EXPECT_TRUE(log.Contains("line 1") && log.Contains("line 11"));

    // Lines are in the order they were logged, so the last of the ten children is the newest.
    const GameObject& newest = holder->GetChild(9)->GetGameObject();
    const Text& text = *newest.GetComponent<Text>();
    EXPECT_EQ(text.Color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(text.FontSize, 32);
    EXPECT_FALSE(text.RaycastTarget);
    EXPECT_EQ(newest.GetTransform().GetLocalPosition(), Vec3::Zero());
    EXPECT_EQ(newest.GetTransform().GetLocalScale(), Vec3::One());
}

TEST_F(VRUtilsTest, ShowsOnlyWhatIsLoggedToIt) {
    utils->DebugTextHolder = holder;
    // These go to the engine's log directly; only a call to the helper's own Log may add a line
    // under the holder.
    Log::Info("GET https://vantrel.example/run?token=SECRET");
    Log::Warning("request failed for token SECRET");
    EXPECT_EQ(holder->GetChildCount(), 0) << "engine log lines never reach the room";
    utils->Log("shown");
    EXPECT_EQ(LineTexts(), std::vector<std::string>{"shown"});
}

TEST_F(VRUtilsTest, WithoutAHolderLogsOnly) {
    // The object count would grow if a line were created without a holder to put it under.
    const std::size_t objects = scene.ObjectCount();
    utils->Log("only in the log");
    EXPECT_TRUE(log.Contains("only in the log"));
    EXPECT_EQ(scene.ObjectCount(), objects);
}

TEST_F(VRUtilsTest, InstanceIsTheLastCreatedAndNeverMadeOnDemand) {
    EXPECT_EQ(VRUtils::Instance(), utils);
    auto& second = scene.CreateObject("Second").AddComponent<VRUtils>();
    EXPECT_EQ(VRUtils::Instance(), &second);
    // Takes effect at once, so Instance can be checked without stepping the scene.
    scene.DestroyImmediate(&second.GetGameObject());
    // Destroying the recorded helper clears the record; nothing searches the scene for the one
    // that remains.
    EXPECT_EQ(VRUtils::Instance(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<VRUtils>(), utils) << "the first is still there, but not recorded again";
}

TEST_F(VRUtilsTest, SpatialClipFollowsSlowMotionAndGoesAfterItsLength) {
    // 400 samples at 1000 per second.
    auto clip = AudioClip::Create("Impact", 1, 1000, std::vector<float>(400, 0.2f));  // 0.4 s
    // Set before the clip is played, since the pitch in the play record is taken from it.
    scene.GetClock().TimeScale = 0.5f;
    // The last argument is the random pitch range; zero makes the expected pitch exactly the time
    // scale.
    AudioSource* source = utils->PlaySpatialClipAt(clip, {1, 0, 2}, 0.8f, 1.0f, 0.0f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetGameObject().GetName(), "SpatialAudio - Temp");
    ASSERT_EQ(device->GetRecords().size(), 1u);
    const AudioPlayRecord& r = device->GetRecords()[0];
    EXPECT_EQ(r.Clip, "Impact");
    EXPECT_EQ(r.Settings.Position, (Vec3{1, 0, 2}));
    EXPECT_FLOAT_EQ(r.Settings.Pitch, 0.5f);
    EXPECT_FLOAT_EQ(r.Settings.Volume, 0.8f);
    EXPECT_FLOAT_EQ(r.Settings.SpatialBlend, 1.0f);

    // Becomes false when the temporary object is destroyed, so it can be asked after `source` is
    // no longer valid.
    Ref<GameObject> temp = &source->GetGameObject();
    // 0.4 s of game time at scale 0.5 is 0.8 s of frames; the pitch makes the clip last as long.
    for (int i = 0; i < 15; ++i) scene.Step(kFrame);
    EXPECT_TRUE(temp) << "still there after 0.375 s of game time";
    // Frame 16 would land right on 0.4 s, where rounding could decide; frame 17 reaches 0.425 s
    // and is clearly past it.
    for (int i = 0; i < 2; ++i) scene.Step(kFrame);
    EXPECT_FALSE(temp) << "gone once 0.4 s of game time has passed";
    EXPECT_TRUE(device->GetRecords()[0].EndTime);
}

TEST_F(VRUtilsTest, RandomisedPitchStaysAroundTheTimeScale) {
    auto clip = AudioClip::Create("Snap", 1, 1000, std::vector<float>(100, 0.2f));
    // The time scale is left at 1 here, so a range of 0.1 allows pitches from 0.9 to 1.1.
    for (int i = 0; i < 20; ++i) utils->PlaySpatialClipAt(clip, {}, 1.0f, 1.0f, 0.1f);
    // Both start beyond the allowed range on the far side, so the first record replaces them.
    float low = 2.0f, high = 0.0f;
    for (const AudioPlayRecord& r : device->GetRecords()) {
        low = std::min(low, r.Settings.Pitch);
        high = std::max(high, r.Settings.Pitch);
    }
    EXPECT_GE(low, 0.9f);
    EXPECT_LE(high, 1.1f);
    EXPECT_LT(low, high) << "varied, not fixed";
}

TEST_F(VRUtilsTest, NoClipPlaysNothingAndCreatesNothing) {
    const std::size_t objects = scene.ObjectCount();
    // A null clip must return before the temporary object is made, or it would be left in the
    // scene with nothing to play.
    EXPECT_EQ(utils->PlaySpatialClipAt(nullptr, {}, 1.0f, 1.0f, 0.0f), nullptr);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_TRUE(device->GetRecords().empty());
}

} // namespace
