// Sounds of grabbing and of contacts, on the grab rig's hands and real Bullet, heard through the
// silent audio device that records what starts.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "scene/VRUtils.h"
#include "scene/grab/CollisionSound.h"
#include "scene/grab/PlaySoundOnGrab.h"
#include "tests/grab/GrabRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace eng;
using testing_support::GrabRig;

// Sends cubes into a wall or each other, or has a hand take them, and then reads from the
// recording audio device which clips started, how loud, at what pitch and where. Clips are made in
// memory, and their names are what the records are matched by. SoundRig adds the device and a wall
// to the grab rig; a test attaches the sound component in the AddCube callback, steps the rig and
// looks at Played(). Silence is tested too, so those tests also check that the contact or grab
// took place.
std::shared_ptr<AudioClip> Clip(const std::string& name) { return AudioClip::Create(name, 1, 1000, std::vector<float>(300, 0.1f)); }

// The grab rig with a silent audio device that records every sound started.
struct SoundRig : GrabRig {
    // The raw pointer has to be taken before the move, which leaves `backend` empty. The grab
    // rig's own constructor has run by then, so `scene` already exists.
    SoundRig() {
        auto backend = std::make_unique<NullAudioBackend>();
        device = backend.get();
        scene->AddSystem<AudioSystem>(std::move(backend));
        wall = &AddWall("Wall", {0, 1, 2}, {2, 2, 0.2f});  // its face towards the cubes at z = 1.9
    }
    const std::vector<AudioPlayRecord>& Played() const { return device->GetRecords(); }

    // Not owned: the audio system holds the device, so this is valid only as long as that system
    // is.
    NullAudioBackend* device = nullptr;
    GameObject* wall = nullptr;
};

// A loose cube sent at the wall (contact after `secondsToContact`); a held one pushed slowly onto it.
TEST(CollisionSound, PlaysAsLoudAsTheContactWasFastAndASlowTouchOnlyWhileHeld) {
    struct Case {
        const char* what;
        float speed;
        float secondsToContact;
        float timeScale;
        bool plays;
        float volume;
    };
    // The expected volumes fit speed / 10 held between 0.25 and 1: 5 m/s gives 0.5, 20 m/s would
    // give 2 and is capped at 1, and 1 m/s would give 0.1 and is raised to 0.25. Slow motion
    // lowers the pitch but not the volume, as the speed counts in game time.
    const Case cases[] = {{"5 m/s", 5.0f, 0.5f, 1.0f, true, 0.5f},
                          {"20 m/s", 20.0f, 0.5f, 1.0f, true, 1.0f},
                          {"1 m/s, at the minimum", 1.0f, 0.5f, 1.0f, true, 0.25f},
                          {"5 m/s in slow motion", 5.0f, 0.5f, 0.5f, true, 0.5f},
                          {"0.05 m/s, not held", 0.05f, 0.5f, 1.0f, false, 0.0f},
                          {"5 m/s within 0.2 s of start", 5.0f, 0.1f, 1.0f, false, 0.0f}};
    const auto clip = Clip("Knock");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundRig rig;
        rig.scene->GetClock().TimeScale = c.timeScale;
        // 0.05 is half the cube's edge, so its front face starts speed x time short of the wall.
        // At 5 m/s and 0.5 s the centre starts at 1.85 - 2.5 = -0.65.
        Orvo::Grabbable& cube = rig.AddCube("Cube", {0, 1, 1.9f - 0.05f - c.speed * c.secondsToContact},
                                            [&clip](GameObject& go, Orvo::Grabbable&) {
                                                go.AddComponent<Orvo::CollisionSound>().CollisionAudio = clip;
                                            });
        rig.Step();
        cube.GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed});
        // The flight is counted in game time, so half speed doubles the wait: 0.5 / 0.5 + 0.2 =
        // 1.2 s. The extra 0.2 s leaves room for the contact to be reported.
        rig.StepSeconds(c.secondsToContact / c.timeScale + 0.2f);
        // Touching the wall puts the centre at 1.85. Without this check, the silent 5 m/s case,
        // which starts at 1.35, would also pass if the cube never arrived.
        ASSERT_GT(cube.GetTransform().GetPosition().z, 1.8f) << "it reached the wall";
        if (!c.plays) {
            EXPECT_TRUE(rig.Played().empty());
            continue;
        }
        // Exactly one, so touching the wall again while settling must not start a second sound.
        ASSERT_EQ(rig.Played().size(), 1u);
        const AudioPlayRecord& sound = rig.Played()[0];
        EXPECT_EQ(sound.Clip, "Knock");
        EXPECT_NEAR(sound.Settings.Volume, c.volume, 0.01f);
        EXPECT_FLOAT_EQ(sound.Settings.Pitch, c.timeScale);
        EXPECT_FLOAT_EQ(sound.Settings.SpatialBlend, 1.0f) << "the source it added is positional";
        EXPECT_NEAR(cube.GetComponent<Orvo::CollisionSound>()->LastRelativeVelocity, c.speed, c.speed * 0.02f);
    }
}

TEST(CollisionSound, AHeldObjectTouchingSomethingSlowlyTicksQuietly) {
    SoundRig rig;
    Orvo::Grabbable& cube = rig.AddCube("Cube", {0.5f, 1, 1.0f}, [](GameObject& go, Orvo::Grabbable&) {
        go.AddComponent<Orvo::CollisionSound>().CollisionAudio = Clip("Tick");
    });
    // Gets past the first 0.2 s, in which contacts make no sound.
    rig.StepSeconds(0.3f);
    rig.SetGrip(rig.right, 1.0f);
    rig.MoveHand(rig.right, cube.GetTransform().GetPosition(), 5);
    rig.Step(2);
    ASSERT_TRUE(cube.BeingHeld());
    // 0.05 m/s towards the wall, until the cube is pressed on it.
    rig.MoveHand(rig.right, rig.right.controller->GetPosition() + Vec3{0, 0, 0.9f}, 18 * 50);
    // The number of ticks is left open, since a cube pressed on for long may touch more than once;
    // only the first is examined. Its volume of 0.1 lies below the 0.25 that a loose cube's
    // slowest audible hit gets.
    ASSERT_FALSE(rig.Played().empty());
    EXPECT_EQ(rig.Played()[0].Clip, "Tick");
    EXPECT_FLOAT_EQ(rig.Played()[0].Settings.Volume, 0.1f);
    EXPECT_LE(cube.GetComponent<Orvo::CollisionSound>()->LastRelativeVelocity, 0.1f);
}

// Two cubes flying into each other: with the same clip the meeting is heard once, with different
// clips each plays its own. RecentlyPlayedSound marks the one that played for 0.1 s.
TEST(CollisionSound, TwoObjectsWithTheSameSoundMeetingPlayItOnce) {
    for (bool sameClip : {true, false}) {
        SCOPED_TRACE(sameClip ? "same clip" : "different clips");
        SoundRig rig;
        const auto knock = Clip("Knock");
        const auto other = sameClip ? knock : Clip("Clack");
        // The inner lambda keeps its own copy of the shared pointer, so it stays valid after this
        // call has returned.
        auto withSound = [](std::shared_ptr<AudioClip> clip) {
            return [clip](GameObject& go, Orvo::Grabbable&) { go.AddComponent<Orvo::CollisionSound>().CollisionAudio = clip; };
        };
        Orvo::Grabbable& a = rig.AddCube("A", {-0.55f, 1, 0.5f}, withSound(knock));
        Orvo::Grabbable& b = rig.AddCube("B", {0.55f, 1, 0.5f}, withSound(other));
        rig.Step();
        a.GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
        b.GetComponent<Rigidbody>()->SetVelocity({-2, 0, 0});
        rig.StepSeconds(0.5f);  // they meet at 0.25 s, at 4 m/s
        ASSERT_EQ(rig.Played().size(), sameClip ? 1u : 2u);
        // The volume follows the closing speed of 4 m/s, giving 0.4. Each cube's own 2 m/s would
        // give only 0.25.
        for (const AudioPlayRecord& sound : rig.Played()) EXPECT_NEAR(sound.Settings.Volume, 0.4f, 0.01f);
        // Either cube may be the one that played, so both are asked. About 0.25 s have gone by
        // since they met, well over the 0.1 s the mark lasts.
        const bool marked = a.GetComponent<Orvo::CollisionSound>()->RecentlyPlayedSound || b.GetComponent<Orvo::CollisionSound>()->RecentlyPlayedSound;
        EXPECT_FALSE(marked) << "cleared 0.1 s after";
    }
}

TEST(PlaySoundOnGrab, PlaysItsSoundWhereTheObjectIsWhenAHandTakesIt) {
    for (bool withSound : {true, false}) {
        SCOPED_TRACE(withSound);
        SoundRig rig;
        rig.scene->CreateObject("VRUtils").AddComponent<Orvo::VRUtils>();
        // Half speed shows that the pitch follows the time scale; at full speed a fixed pitch of 1
        // would look the same.
        rig.scene->GetClock().TimeScale = 0.5f;
        Orvo::Grabbable& cube = rig.AddCube("Cube", {0.5f, 1, 0.3f}, [withSound](GameObject& go, Orvo::Grabbable& g) {
            g.GrabPhysics = Orvo::GrabPhysics::None;
            // Kinematic, so the cube does not fall before the hand takes it and the sound's
            // position can be compared with where it was placed.
            go.GetComponent<Rigidbody>()->IsKinematic = true;
            if (withSound) go.AddComponent<Orvo::PlaySoundOnGrab>().SoundToPlay = Clip("Pick");
        });
        rig.MoveHand(rig.right, cube.GetTransform().GetPosition(), 1);
        rig.SetGrip(rig.right, 1.0f);
        rig.Step(2);
        ASSERT_TRUE(cube.BeingHeld());
        // The same grab without the component must be silent, which shows that the sound comes
        // from PlaySoundOnGrab and not from grabbing as such.
        if (!withSound) {
            EXPECT_TRUE(rig.Played().empty());
            continue;
        }
        ASSERT_EQ(rig.Played().size(), 1u);
        const AudioPlayRecord& sound = rig.Played()[0];
        EXPECT_EQ(sound.Clip, "Pick");
        EXPECT_LT(Vec3::Distance(sound.Settings.Position, {0.5f, 1, 0.3f}), 1e-4f);
        EXPECT_FLOAT_EQ(sound.Settings.Volume, 1.0f);
        EXPECT_FLOAT_EQ(sound.Settings.SpatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(sound.Settings.Pitch, 0.5f) << "the time scale, unvaried";
    }
}

} // namespace
