// Loading a gun: a magazine pushed into its well by the left hand while the right holds the gun,
// seated, counted, taken out and ejected, with the well's waiting times; and the bullet insert that
// takes loose cartridges one at a time.

#include "grab/Grabber.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "props/BulletInsert.h"
#include "props/MagazineSlide.h"
#include "props/RaycastWeapon.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

using testing_support::PropsRig;

namespace {

constexpr int kRounds = 6;

// A counted gun with a well in the right hand and a magazine of six in the left.
struct Loading {
    Loading() {
        gun = &rig.AddGun("Pistol", rig.right.controller->GetPosition(), {.well = true},
                          [](Orvo::RaycastWeapon& g) { g.ReloadMethod = Orvo::ReloadType::ManualClip; });
        well = &PropsRig::WellOf(*gun);
        gun->onAttachedAmmoEvent.AddListener([this] { ++attached; });
        gun->onDetachedAmmoEvent.AddListener([this] { ++detached; });
        magazine = &rig.AddMagazine("PistolClip", rig.left.controller->GetPosition(), kRounds);
        rig.HoldInRightHand(*gun->GetComponent<Orvo::Grabbable>());
        rig.HoldInLeftHand(*magazine);
    }
    eng::Vec3 WellPosition() const { return well->GetTransform().GetPosition(); }
    // Brings the magazine 0.2 m below the well, then pushes it up `over` metres past the seat in `frames`.
    void PushIn(int frames, float over = 0.1f) {
        rig.MoveHand(rig.left, WellPosition() - eng::Vec3{0.0f, 0.2f, 0.0f}, 10);
        rig.MoveHand(rig.left, WellPosition() + eng::Vec3{0.0f, over, 0.0f}, frames);
    }
    bool Seated() const { return well->magazineInPlace && well->lockedInPlace && well->HeldMagazine == magazine; }
    // Seats the magazine (a second after its grab) and opens the left hand.
    void SeatAndLetGo() {
        rig.StepSeconds(1.0f);
        PushIn(5);
        rig.Step(3);
        rig.SetGrip(rig.left, 0.0f);
    }

    PropsRig rig;
    Orvo::RaycastWeapon* gun = nullptr;
    Orvo::MagazineSlide* well = nullptr;
    Orvo::Grabbable* magazine = nullptr;
    int attached = 0;
    int detached = 0;
};

TEST(MagazineSlide, AMagazinePushedInSeatsAtTheWellAndItsCartridgesCount) {
    // From a slow push to a hand at 15 m/s (0.3 m in one frame), well past the seat.
    for (int frames : {30, 5, 1}) {
        SCOPED_TRACE(frames);
        Loading l;
        l.rig.StepSeconds(1.0f);  // a magazine seats a second after it was grabbed at the earliest
        l.PushIn(frames);
        l.rig.Step(3);
        ASSERT_TRUE(l.Seated());
        EXPECT_FALSE(l.magazine->BeingHeld());
        EXPECT_FALSE(l.magazine->GetEnabled());
        EXPECT_EQ(l.rig.left.grabber->HeldGrabbable.Get(), nullptr);
        EXPECT_EQ(l.magazine->GetTransform().GetParent(), &l.well->GetTransform());
        EXPECT_EQ(l.magazine->GetTransform().GetLocalPosition(), eng::Vec3::Zero());
        auto* joint = l.magazine->GetComponent<eng::FixedJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->ConnectedBody.Get(), l.gun->GetComponent<eng::Rigidbody>());
        EXPECT_EQ(l.gun->GetBulletCount(), kRounds);
        EXPECT_EQ(l.attached, 1);
        EXPECT_EQ(l.rig.Played("ClipAttach"), 1);

        // Moving the gun about keeps it seated.
        l.rig.MoveHand(l.rig.right, l.rig.right.controller->GetPosition() + eng::Vec3{0.3f, 0.2f, 0.0f}, 10);
        EXPECT_TRUE(l.Seated());
        EXPECT_LT(eng::Vec3::Distance(l.magazine->GetTransform().GetPosition(), l.WellPosition()), 1e-3f);
    }
}

TEST(MagazineSlide, AMagazineSeatsNoSoonerThanASecondAfterItWasGrabbed) {
    Loading l;
    l.rig.StepSeconds(0.2f);
    l.PushIn(5, 0.0f);
    ASSERT_EQ(l.well->HeldMagazine.Get(), l.magazine);  // captured, sliding in the well
    EXPECT_FALSE(l.well->magazineInPlace);
    EXPECT_EQ(l.gun->GetBulletCount(), kRounds);  // its rounds are below the gun already
    EXPECT_EQ(l.attached, 0);
    // Held at the seat, it goes home once the second has passed.
    const double grabbed = l.magazine->LastGrabTime;
    while (l.rig.scene->GetClock().Time + PropsRig::FrameSeconds - grabbed < 0.99) {
        l.rig.Step();
        ASSERT_FALSE(l.well->magazineInPlace) << "seated at " << l.rig.scene->GetClock().Time - grabbed << " s";
    }
    l.rig.Step(3);
    EXPECT_TRUE(l.Seated());
}

TEST(MagazineSlide, EjectionPushesTheMagazineDownAndAReturnWithinATenthOfASecondDoesNotSeat) {
    Loading l;
    l.SeatAndLetGo();
    ASSERT_TRUE(l.Seated());
    l.rig.Step(2);

    l.rig.PressButton2(true);
    l.rig.Step();
    EXPECT_EQ(l.well->HeldMagazine.Get(), nullptr);
    EXPECT_EQ(l.magazine->GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(l.magazine->GetEnabled());
    EXPECT_EQ(l.magazine->GetComponent<eng::FixedJoint>(), nullptr);
    EXPECT_EQ(l.gun->GetBulletCount(), 0);
    EXPECT_EQ(l.detached, 1);
    EXPECT_EQ(l.rig.Played("ClipDetach"), 1);
    // It starts 0.1 m down the well and leaves along the well's downward axis at 1 m/s.
    EXPECT_NEAR(l.magazine->GetTransform().GetPosition().y, l.WellPosition().y - 0.1f, 0.03f);
    l.rig.Step();
    EXPECT_NEAR(l.magazine->GetComponent<eng::Rigidbody>()->GetVelocity().y, -1.0f - 9.81f * PropsRig::FrameSeconds, 0.02f);

    // Put straight back, it waits out the tenth of a second after the ejection before it seats.
    const double ejected = l.rig.scene->GetClock().Time - PropsRig::FrameSeconds;
    l.magazine->GetComponent<eng::Rigidbody>()->SetVelocity(eng::Vec3::Zero());
    l.magazine->GetTransform().SetPosition(l.WellPosition());
    l.rig.Step();
    EXPECT_EQ(l.well->HeldMagazine.Get(), l.magazine);
    EXPECT_FALSE(l.well->magazineInPlace);
    while (l.rig.scene->GetClock().Time + PropsRig::FrameSeconds - ejected < 0.095) {
        l.rig.Step();
        ASSERT_FALSE(l.well->magazineInPlace);
    }
    l.rig.Step(3);
    EXPECT_TRUE(l.Seated());
    EXPECT_EQ(l.gun->GetBulletCount(), kRounds);
}

TEST(MagazineSlide, ASeatedMagazineIsTakenOutByAGripInTheGrabAreaOnlyWhileTheGunIsHeld) {
    for (bool gunHeld : {true, false}) {
        SCOPED_TRACE(gunHeld ? "gun held" : "gun let go");
        Loading l;
        l.SeatAndLetGo();
        ASSERT_TRUE(l.Seated());
        l.rig.MoveHand(l.rig.left, l.WellPosition() - eng::Vec3{0.0f, 0.3f, 0.0f}, 5);
        if (!gunHeld) {
            l.rig.SetGrip(l.rig.right, 0.0f);
            l.rig.Step(2);
        }

        // The left hand comes to the magazine's grab area and closes.
        l.rig.MoveHand(l.rig.left, l.WellPosition() - eng::Vec3{0.0f, 0.02f, 0.0f}, 5);
        l.rig.SetGrip(l.rig.left, 1.0f);
        l.rig.Step();
        EXPECT_EQ(l.Seated(), !gunHeld);
        EXPECT_EQ(l.rig.left.grabber->HeldGrabbable.Get() == l.magazine, gunHeld);
        // Drawn down and out of the well, its rounds are no longer the gun's.
        l.rig.MoveHand(l.rig.left, l.WellPosition() - eng::Vec3{0.0f, 0.3f, 0.0f}, 5);
        EXPECT_EQ(l.Seated(), !gunHeld);
        EXPECT_EQ(l.gun->GetBulletCount(), gunHeld ? 0 : kRounds);
    }
}

TEST(BulletInsert, TakesLooseCartridgesOneAtATimeUpToTheGunsCapacity) {
    PropsRig rig;
    Orvo::RaycastWeapon& gun = rig.AddGun("Shotgun", {0.0f, 1.0f, 1.0f}, {}, [](Orvo::RaycastWeapon& g) {
        g.ReloadMethod = Orvo::ReloadType::ManualClip;
        g.MaxInternalAmmo = 10;
    });
    gun.GetComponent<eng::Rigidbody>()->IsKinematic = true;
    eng::GameObject& port = rig.scene->CreateObject("LoadingPort", &gun.GetTransform());
    port.GetTransform().SetLocalPosition({0.0f, -0.1f, 0.0f});
    auto& volume = port.AddComponent<eng::BoxCollider>();
    volume.IsTrigger = true;
    volume.Size = {0.05f, 0.05f, 0.05f};
    port.AddComponent<Orvo::BulletInsert>().Weapon = &gun;
    rig.Step();

    struct Case {
        const char* name;
        bool taken;
        int rounds;
    };
    const Case cases[] = {{"ShellBullet", true, 1}, {"Shell", false, 1}, {"ShellBullet", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Ref<eng::GameObject> round(&rig.AddCube(c.name, port.GetTransform().GetPosition()).GetGameObject());
        rig.Step(2);
        EXPECT_EQ(static_cast<bool>(round), !c.taken);
        EXPECT_EQ(gun.GetBulletCount(), c.rounds);
        if (round) rig.scene->Destroy(round.Get());
    }
    for (int loaded = 3; loaded <= 11; ++loaded) {
        SCOPED_TRACE(loaded);
        eng::Ref<eng::GameObject> round(&rig.AddCube("ShellBullet", port.GetTransform().GetPosition()).GetGameObject());
        rig.Step(2);
        EXPECT_EQ(gun.GetBulletCount(), std::min(loaded, 10));
        // The eleventh stays in the world.
        EXPECT_EQ(static_cast<bool>(round), loaded > 10);
    }
}

} // namespace
