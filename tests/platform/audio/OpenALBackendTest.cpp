// The OpenAL device, where this machine has one to open.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/openal/OpenALAudioBackend.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace eng;

TEST(OpenALBackend, PlaysAndStopsWhereADeviceExists) {
    std::string error;
    std::unique_ptr<AudioBackend> backend = CreateOpenALBackend(error);
    // A machine without sound skips the test with the reason instead of failing it.
    if (!backend) GTEST_SKIP() << "no OpenAL device here: " << error;
    EXPECT_STREQ(backend->GetName(), "openal");

    Scene scene;
    auto& audio = scene.AddSystem<AudioSystem>(std::move(backend));
    std::vector<float> tone(22050);
    // A quiet sine of 0.1 radians per sample, about 351 Hz at 22050 Hz.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * std::sin(static_cast<float>(i) * 0.1f);
    auto& source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
    source.Clip = AudioClip::Create("Tone", 1, 22050, std::move(tone));
    source.SpatialBlend = 1.0f;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    scene.Step(0.01f);
    // The end is set to the present moment while nearly all of the one-second tone is left, so a
    // stop at the next frame can come from the schedule alone.
    source.SetScheduledEndTime(audio.GetDspTime());
    scene.Step(0.01f);
    EXPECT_FALSE(source.IsPlaying()) << "a scheduled end that has come ends the voice at the next frame";
    // This clock belongs to a real device, so no exact time is expected.
    EXPECT_GE(audio.GetDspTime(), 0.0);
}

} // namespace
