// The ammunition display's text, and the dispenser that shows while a gun is held and puts the
// right ammunition into the hand that reaches into it.

#include "grab/GrabAction.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "props/AmmoDispenser.h"
#include "props/AmmoDisplay.h"
#include "props/RaycastWeapon.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::PropsRig;

namespace {

TEST(AmmoDisplay, ShowsTheChamberAndTheRoundsLeft) {
    struct Case {
        Orvo::ReloadType reload;
        bool chambered;
        int rounds;
        const char* text;
    };
    using enum Orvo::ReloadType;
    // Infinite ammunition shows 9999 whatever is loaded. With a clip, the chambered round is
    // counted apart from the rest, so one in the chamber and seven loaded read "1 / 7" and not "1
    // / 8".
    const Case cases[] = {{InfiniteAmmo, false, 0, "0 / 9999"}, {ManualClip, true, 7, "1 / 7"}, {ManualClip, false, 0, "0 / 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PropsRig rig;
        // The gun is configured by this callback before the first step, so the display's first
        // update already sees the final values.
        Orvo::RaycastWeapon& gun = rig.AddGun("Pistol", {0, 1, 1}, {}, [&](Orvo::RaycastWeapon& g) {
            g.ReloadMethod = c.reload;
            g.BulletInChamber = c.chambered;
            PropsRig::Load(g, c.rounds);
        });
        eng::GameObject& label = rig.scene->CreateObject("AmmoLabel");
        auto& text = label.AddComponent<eng::Text>();
        auto& display = label.AddComponent<Orvo::AmmoDisplay>();
        display.Weapon = &gun;
        display.AmmoLabel = &text;
        rig.Step();
        EXPECT_EQ(text.GetText(), c.text);
    }
}

// A dispenser box the hands reach into (a grab action bound to GrabAmmo), its three templates, and
// guns named as the dispenser recognises them.
struct Dispenser {
    Dispenser() {
        box = &rig.AddWall("AmmoBox", {0, 1, 0.5f}, {0.3f, 0.2f, 0.3f});
        // Kinematic, so the box stays hanging at hand height instead of falling.
        box->AddComponent<eng::Rigidbody>().IsKinematic = true;
        box->AddComponent<Orvo::Grabbable>().GrabMechanic = Orvo::GrabType::Precise;
        auto& action = box->AddComponent<Orvo::GrabAction>();
        dispenser = &rig.scene->CreateObject("AmmoDispenser").AddComponent<Orvo::AmmoDispenser>();
        dispenser->LeftGrabber = rig.left.grabber;
        dispenser->RightGrabber = rig.right.grabber;
        dispenser->AmmoDispenserObject = box;
        // These are only templates; what a hand receives is a clone, so each needs a collider, a
        // body and a Grabbable of its own to be held.
        for (const char* kind : {"PistolClip", "ShotgunShell", "RifleClip"}) {
            eng::GameObject& ammo = rig.AddTemplate(kind);
            ammo.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * 0.05f;
            ammo.AddComponent<eng::Rigidbody>();
            ammo.AddComponent<Orvo::Grabbable>().GrabPhysics = Orvo::GrabPhysics::Kinematic;
        }
        // Looked up by name, so this has to come after the loop that adds the templates.
        dispenser->PistolClip = rig.templates.Find("PistolClip");
        dispenser->ShotgunShell = rig.templates.Find("ShotgunShell");
        dispenser->RifleClip = rig.templates.Find("RifleClip");
        // The handler keeps a pointer to this object, so a Dispenser must stay where it was built
        // and not be copied or moved.
        action.OnGrabEvent.AddListener([this](Orvo::Grabber* grabber) { dispenser->GrabAmmo(grabber); });
    }
    // Guns appear 2 m to the side, clear of the box and of the hand that reaches into it. The name
    // is what tells the dispenser which ammunition fits.
    Orvo::Grabbable& Gun(const std::string& name) {
        return *rig.AddCube(name, {2, 1, 0}, [](eng::GameObject&, Orvo::Grabbable& g) { g.GrabPhysics = Orvo::GrabPhysics::Kinematic; })
                    .GetComponent<Orvo::Grabbable>();
    }

    // Declared first, so it is built before the constructor body takes objects from its scene, and
    // the pointers below stay valid while it lives.
    PropsRig rig;
    eng::GameObject* box = nullptr;
    Orvo::AmmoDispenser* dispenser = nullptr;
};

TEST(AmmoDispenser, ShowsWhileAGunIsHeldAndHandsOverTheAmmunitionOfTheHeldGun) {
    struct Case {
        const char* heldLeft;   // "" for an empty hand
        const char* heldRight;  // "" for an empty hand, reaching into the box
        bool shown;
        const char* handedOut;  // "" for none
    };
    // "Rifle Mk2" and "SawnOffShotgun" show that the kind is found anywhere within the name, not
    // by an exact match. The "Cube" row shows that holding something other than a gun keeps the
    // box hidden.
    const Case cases[] = {
        {"", "", false, ""},
        {"Cube", "", false, ""},
        {"Pistol", "", true, "PistolClip(Clone)"},
        {"Rifle Mk2", "", true, "RifleClip(Clone)"},
        {"SawnOffShotgun", "", true, "ShotgunShell(Clone)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.heldLeft) + " / " + c.heldRight);
        Dispenser d;
        if (*c.heldLeft) d.rig.HoldInLeftHand(d.Gun(c.heldLeft));
        d.rig.Step();
        EXPECT_EQ(d.box->GetActiveSelf(), c.shown);
        // A hidden box cannot be reached into, so the rows without a gun end here.
        if (!c.shown) continue;

        // The empty right hand reaches into the box and closes.
        d.rig.MoveHand(d.rig.right, d.box->GetTransform().GetPosition(), 10);
        d.rig.SetGrip(d.rig.right, 1.0f);
        d.rig.Step(2);
        // The hand closes on the box, whose grab event calls GrabAmmo, so it must end up holding
        // the ammunition and not the box itself.
        const Orvo::Grabbable* held = d.rig.right.grabber->HeldGrabbable.Get();
        ASSERT_NE(held, nullptr);
        // The "(Clone)" suffix proves that a copy was handed out and the template was left for the
        // next grab.
        EXPECT_EQ(held->GetGameObject().GetName(), c.handedOut);
        EXPECT_TRUE(held->BeingHeld());
    }
}

} // namespace
