/*
 * Decides everything from the names of what the two hands hold at that moment. Update mirrors the
 * answer onto the box, while GrabAmmo picks a template, spawns a copy at the reaching hand, strips
 * its grab ring, lines it up and makes that hand grab it. No state is kept between calls, and no
 * stock of ammunition is counted.
 */
#include "props/AmmoDispenser.h"

#include "grab/Grabbable.h"
#include "grab/GrabbableRingHelper.h"
#include "grab/Grabber.h"
#include "grab/RingHelper.h"
#include "platform/core/Strings.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <array>
#include <string_view>

namespace Orvo {
namespace {

constexpr std::array<std::string_view, 3> kGunNames = {"Shotgun", "Pistol", "Rifle"};

bool Holds(const eng::Ref<Grabber>& grabber, std::string_view part) {
    const Grabber* g = grabber.Get();
    const Grabbable* held = g ? g->HeldGrabbable.Get() : nullptr;
    return held && eng::Strings::Contains(held->GetGameObject().GetName(), part);
}

bool HoldsAGun(const eng::Ref<Grabber>& grabber) {
    const Grabber* g = grabber.Get();
    const Grabbable* held = g ? g->HeldGrabbable.Get() : nullptr;
    return held && eng::Strings::ContainsAny(held->GetGameObject().GetName(), kGunNames);
}

} // namespace

bool AmmoDispenser::holdsGun() const { return HoldsAGun(LeftGrabber) || HoldsAGun(RightGrabber); }

void AmmoDispenser::Update() {
    eng::GameObject* box = AmmoDispenserObject.Get();
    if (!box) return;
    const bool show = holdsGun();
    // The comparison keeps SetActive from being called on frames where nothing changed.
    if (box->GetActiveSelf() != show) box->SetActive(show);
}

eng::GameObject* AmmoDispenser::ammunitionKind() const {
    // Both hands are checked for one kind before the next, so a rifle in the left and a shotgun in
    // the right gives shells. The pistol clip is the fallback, returned even when no gun is held.
    if (Holds(LeftGrabber, "Shotgun") || Holds(RightGrabber, "Shotgun")) return ShotgunShell.Get();
    if (Holds(LeftGrabber, "Rifle") || Holds(RightGrabber, "Rifle")) return RifleClip.Get();
    return PistolClip.Get();
}

void AmmoDispenser::GrabAmmo(Grabber* grabber) {
    eng::GameObject* kind = ammunitionKind();
    if (!grabber || !kind) return;
    eng::Transform& hand = grabber->GetTransform();
    eng::GameObject* ammo = eng::Instantiate(*kind, GetScene(), hand.GetPosition(), hand.GetRotation());
    if (!ammo) return;
    if (auto* ring = ammo->GetComponent<GrabbableRingHelper>()) {
        if (auto* marker = ammo->GetComponentInChildren<RingHelper>(true)) GetScene().Destroy(&marker->GetGameObject());
        GetScene().Destroy(ring);
    }
    auto* grabbable = ammo->GetComponent<Grabbable>();
    if (!grabbable) return;
    eng::Transform& t = ammo->GetTransform();
    // Parenting to the hand for a moment lets the offset be given in the hand's own axes. A grab
    // point 0.1 along z puts the ammunition at -0.1, so the grab point falls on the hand before
    // the grab starts.
    t.SetParent(&hand);
    t.SetLocalPosition(-grabbable->GrabPositionOffset());
    t.SetParent(nullptr);
    grabber->GrabGrabbable(grabbable);
}

void AmmoDispenser::Reflect(eng::TypeBuilder<AmmoDispenser>& t) {
    using C = AmmoDispenser;
    t.Field("LeftGrabber", &C::LeftGrabber)
        .Field("RightGrabber", &C::RightGrabber)
        .Field("AmmoDispenserObject", &C::AmmoDispenserObject)
        .Field("PistolClip", &C::PistolClip)
        .Field("ShotgunShell", &C::ShotgunShell)
        .Field("RifleClip", &C::RifleClip)
        .Method("GrabAmmo", &C::GrabAmmo);
}

} // namespace Orvo
