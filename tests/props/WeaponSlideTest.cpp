// A gun's slide: racked by the left hand while the right holds the gun, its stops charging and
// re-arming, the lock after the last round and its release, and the racking sounds.

#include "platform/audio/AudioSource.h"
#include "props/RaycastWeapon.h"
#include "props/WeaponSlide.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::PropsRig;

namespace {

// A counted gun with a slide in the right hand, its chamber empty and `rounds` under it, ready to fire.
struct SlideGun {
    explicit SlideGun(int rounds) {
        gun = &rig.AddGun("Pistol", rig.right.controller->GetPosition(), {.slide = true}, [&](Orvo::RaycastWeapon& g) {
            g.ReloadMethod = Orvo::ReloadType::ManualClip;
            g.MustChamberRounds = true;
            g.BulletCasingTemplate = &rig.CasingTemplate();
            PropsRig::Load(g, rounds);
        });
        slide = &PropsRig::SlideOf(*gun);
        gun->onWeaponChargedEvent.AddListener([this] { ++charges; });
        rig.HoldInRightHand(*gun->GetComponent<Orvo::Grabbable>());
        rig.StepSeconds(0.3f);  // past the first firing interval
    }
    // Puts the slide at local z (the joint lets it 2 mm past either stop) and lets a frame see it.
    void SlideTo(float z) {
        slide->GetTransform().SetLocalPosition({0.0f, 0.0f, z});
        rig.Step();
    }
    int Casings() const { return rig.Count("BulletCasing(Clone)"); }

    PropsRig rig;
    Orvo::RaycastWeapon* gun = nullptr;
    Orvo::WeaponSlide* slide = nullptr;
    int charges = 0;
};

TEST(WeaponSlide, TheBackStopChargesOnceAndTheForwardStopReArms) {
    SlideGun g(5);
    struct Step {
        float z;
        bool armed;
        int charges;
        bool chambered;
        int rounds;
        int casings;  // a chambered round ejected by the next charge
    };
    const Step steps[] = {
        {-0.015f, true, 0, false, 5, 0},
        {-0.031f, false, 1, true, 4, 0},  // back: charge
        {-0.032f, false, 1, true, 4, 0},  // back again without going forward: nothing
        {-0.01f, false, 1, true, 4, 0},
        {0.001f, true, 1, true, 4, 0},    // forward: armed again
        {-0.031f, false, 2, true, 3, 1},  // the chambered round comes out as the next goes in
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.z);
        g.SlideTo(s.z);
        EXPECT_EQ(g.slide->slidingBack, s.armed);
        EXPECT_EQ(g.charges, s.charges);
        EXPECT_EQ(g.gun->BulletInChamber, s.chambered);
        EXPECT_EQ(g.gun->GetBulletCount(), s.rounds);
        EXPECT_EQ(g.Casings(), s.casings);
    }
}

TEST(WeaponSlide, AHandRackingFarPastTheStopsChargesOnceAndTheSlideStaysBetweenThem) {
    // The left hand takes the slide and pulls 0.3 m back at up to 20 m/s, then pushes it 0.3 m forward.
    for (int frames : {30, 5, 1}) {
        SCOPED_TRACE(frames);
        SlideGun g(3);
        const eng::Vec3 onSlide = g.slide->GetTransform().GetPosition() + eng::Vec3{0.0f, 0.075f, 0.0f};
        g.rig.left.controller->SetPosition(onSlide);
        g.rig.Step();
        g.rig.SetGrip(g.rig.left, 1.0f);
        g.rig.Step(2);
        ASSERT_TRUE(g.slide->GetComponent<Orvo::Grabbable>()->BeingHeld());

        g.rig.MoveHand(g.rig.left, onSlide - eng::Vec3{0.0f, 0.0f, 0.3f}, frames);
        g.rig.Step(5);
        const float back = g.slide->GetTransform().GetLocalPosition().z;
        EXPECT_GE(back, -0.03f - 1e-4f);
        EXPECT_LE(back, -0.03f + 1e-3f);
        EXPECT_EQ(g.charges, 1);
        EXPECT_TRUE(g.gun->BulletInChamber);

        g.rig.MoveHand(g.rig.left, onSlide + eng::Vec3{0.0f, 0.0f, 0.3f}, 2 * frames);
        g.rig.Step(5);
        const float forward = g.slide->GetTransform().GetLocalPosition().z;
        EXPECT_LE(forward, 1e-4f);
        EXPECT_GE(forward, -1e-3f);
        EXPECT_TRUE(g.slide->slidingBack);
        EXPECT_EQ(g.charges, 1);
        EXPECT_EQ(g.gun->GetBulletCount(), 2);
    }
}

TEST(WeaponSlide, TheLastShotLocksTheSlideAndItsReleaseChargesOnceWithoutEjecting) {
    struct Case {
        const char* how;
        bool byGrab;  // else by button 1 on the gun
    };
    for (const Case& c : {Case{"button 1", false}, Case{"a grab of the slide", true}}) {
        SCOPED_TRACE(c.how);
        SlideGun g(1);
        g.SlideTo(-0.031f);
        g.SlideTo(0.001f);
        ASSERT_TRUE(g.gun->BulletInChamber);
        g.rig.PullTrigger(1.0f);
        g.rig.Step();
        g.rig.PullTrigger(0.0f);
        g.rig.Step(5);
        EXPECT_TRUE(g.slide->LockedBack);
        EXPECT_TRUE(g.gun->slideForcedBack);
        EXPECT_FLOAT_EQ(g.slide->GetTransform().GetLocalPosition().z, g.slide->MinLocalZ);
        EXPECT_EQ(g.rig.Played("SlideLock"), 1);
        const int casingsAfterShot = g.Casings();

        PropsRig::Load(*g.gun, 2);
        g.rig.StepSeconds(0.2f);
        g.rig.PullTrigger(1.0f);
        g.rig.Step();  // a locked slide only clicks
        g.rig.PullTrigger(0.0f);
        EXPECT_EQ(g.rig.Played("Empty"), 1);
        const int chargesBefore = g.charges;
        if (c.byGrab) {
            g.rig.left.controller->SetPosition(g.slide->GetTransform().GetPosition() + eng::Vec3{0.0f, 0.075f, 0.0f});
            g.rig.Step();
            g.rig.SetGrip(g.rig.left, 1.0f);
        } else {
            g.rig.PressButton1(true);
        }
        g.rig.Step(5);
        EXPECT_FALSE(g.slide->LockedBack);
        EXPECT_EQ(g.charges - chargesBefore, 1);
        EXPECT_TRUE(g.gun->BulletInChamber);
        EXPECT_EQ(g.gun->GetBulletCount(), 1);
        EXPECT_EQ(g.Casings(), casingsAfterShot);
        EXPECT_EQ(g.rig.Played("SlideRelease"), 1);

        // Forward again it re-arms, and the next rack charges as usual.
        g.rig.SetGrip(g.rig.left, 0.0f);
        g.rig.Step(2);
        g.SlideTo(0.001f);
        EXPECT_TRUE(g.slide->slidingBack);
        g.SlideTo(-0.031f);
        EXPECT_EQ(g.charges - chargesBefore, 2);
        EXPECT_EQ(g.gun->GetBulletCount(), 0);
    }
}

TEST(WeaponSlide, RackingPlaysTheBackAndForwardRangesOfItsClipWhileTheGunIsHeldWholeInSlowMotion) {
    struct Case {
        bool held;
        float timeScale;
    };
    for (const Case& c : {Case{true, 1.0f}, Case{true, 0.5f}, Case{false, 1.0f}}) {
        SCOPED_TRACE(std::string(c.held ? "held" : "lying") + " at time scale " + std::to_string(c.timeScale));
        SlideGun g(2);
        if (!c.held) {
            g.rig.SetGrip(g.rig.right, 0.0f);
            g.rig.Step(2);
        }
        g.rig.scene->GetClock().TimeScale = c.timeScale;
        g.SlideTo(-0.031f);
        g.SlideTo(0.001f);
        EXPECT_EQ(g.charges, 1);
        std::vector<eng::AudioPlayRecord> racking;
        for (const eng::AudioPlayRecord& r : g.rig.audio->GetRecords()) {
            if (r.Clip == "Racking") racking.push_back(r);
        }
        if (!c.held) {
            EXPECT_TRUE(racking.empty());
            continue;
        }
        ASSERT_EQ(racking.size(), 2u);
        struct Range {
            float start, end, volume;
        };
        const Range ranges[] = {{0.0f, 0.2f, 0.9f}, {0.2f, 0.35f, 1.0f}};
        for (int i = 0; i < 2; ++i) {
            const eng::AudioPlayRecord& r = racking[static_cast<std::size_t>(i)];
            EXPECT_FLOAT_EQ(r.ClipTime, ranges[i].start);
            EXPECT_FLOAT_EQ(r.Settings.Volume, ranges[i].volume);
            EXPECT_FLOAT_EQ(r.Settings.Pitch, c.timeScale);
            ASSERT_TRUE(r.ScheduledEndTime);
            EXPECT_NEAR(*r.ScheduledEndTime - r.StartTime, (ranges[i].end - ranges[i].start) / c.timeScale, 1e-5);
        }
    }
}

} // namespace
