/*
 * Moves one magazine through three states: none, captured and sliding, and seated. OnTriggerEnter
 * captures it, LateUpdate slides it and seats or releases it by distance, and detachMagazine
 * undoes what seat did to the joint, the Grabbable and the flags. All of it hangs on HeldMagazine:
 * while it is set no other magazine is taken, and detachMagazine clears it. Taking by hand and
 * ejecting both go through detachMagazine.
 */
#include "props/MagazineSlide.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/GrabberArea.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioFields.h"
#include "platform/core/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/PropSound.h"
#include "props/RaycastWeapon.h"

#include <algorithm>

namespace Orvo {
namespace {

constexpr float kEjectStart = -0.1f;  // local y a magazine is ejected from when it sits higher

eng::Rigidbody* ParentBody(const eng::Transform& well) {
    eng::Transform* parent = well.GetParent();
    return parent ? parent->GetComponent<eng::Rigidbody>() : nullptr;
}

} // namespace

void MagazineSlide::Start() {
    grabClipArea = GetComponentInChildren<GrabberArea>();
    if (eng::GameObject* parent = GetGameObject().GetParentObject()) parentWeapon = parent->GetComponent<RaycastWeapon>();
    input = InputBridge::Instance();
    // A gun loaded in the scene: its magazine sits in the well from the start, its collider off as a
    // captured one's is, so it never pushes against the gun around it.
    if (Grabbable* magazine = HeldMagazine.Get()) {
        if (eng::Collider* collider = HeldCollider.Get()) collider->SetEnabled(false);
        magazine->GetTransform().SetParent(&GetTransform());
        // Calls seat directly rather than attachGrabbableMagazine, so a gun that starts loaded
        // plays no attach sound and drops nothing from a hand.
        seat(*magazine);
    }
}

float MagazineSlide::now() const { return static_cast<float>(GetClock().Time); }

void MagazineSlide::OnTriggerEnter(eng::Collider& other) {
    // The first magazine wins until it is released. Names match by part: with the default,
    // "PistolClip" is accepted.
    if (HeldMagazine) return;
    auto* magazine = other.GetComponent<Grabbable>();
    if (!magazine || !eng::Strings::Contains(magazine->GetGameObject().GetName(), AcceptableMagazineName)) return;
    HeldMagazine = magazine;
    magazine->GetTransform().SetParent(&GetTransform());
    HeldCollider = &other;
    other.SetEnabled(false);
}

void MagazineSlide::LateUpdate() {
    // Comes first because a grab here empties the well; the lookup below then finds no magazine
    // and the step ends.
    checkGrabClipArea();
    Grabbable* magazine = HeldMagazine.Get();
    if (!magazine) return;
    eng::Transform& mag = magazine->GetTransform();
    // The local position and rotation below are relative to the parent, so the magazine must be
    // under the well before they are written.
    mag.SetParent(&GetTransform());
    // A seated magazine is put back exactly and skips the distance tests, so only a grip or an
    // ejection releases it.
    if (lockedInPlace) {
        mag.SetLocalPosition(eng::Vec3::Zero());
        mag.SetLocalRotation(eng::Quat::Identity());
        return;
    }
    mag.SetLocalRotation(eng::Quat::Identity());
    // Keeps the slide on the well's axis and below the seat: a local y of 0.03 becomes 0, and -0.1
    // stays.
    mag.SetLocalPosition({0.0f, std::min(mag.GetLocalPosition().y, 0.0f), 0.0f});
    MagazineDistance = eng::Vec3::Distance(GetTransform().GetPosition(), mag.GetPosition());
    const float time = now();
    // With the default limits a distance of 0.05 can snap, 0.1 does neither and 0.2 can release.
    // The gap between the limits keeps a magazine near one of them from switching back and forth.
    if (MagazineDistance < ClipSnapDistance) {
        if (!magazineInPlace && time - magazine->LastGrabTime >= SeatDelayAfterGrab && time - lastEjectTime >= ReleaseQuiet) {
            attachGrabbableMagazine(*magazine);
        }
        // While the waits above run, a magazine no hand holds rests at the seat instead of sliding
        // out.
        if (!magazine->BeingHeld()) mag.SetLocalPosition(eng::Vec3::Zero());
    } else if (MagazineDistance >= ClipUnsnapDistance && time - lastEjectTime >= ReleaseQuiet) {
        detachMagazine();
    }
}

void MagazineSlide::checkGrabClipArea() {
    GrabberArea* area = grabClipArea.Get();
    InputBridge* bridge = input.Get();
    if (!HeldMagazine || !area || !bridge) return;
    if (Grabbable* weapon = AttachedWeapon.Get(); weapon && !weapon->BeingHeld()) return;
    Grabber* grabber = area->GetOpenGrabber();
    if (!grabber) return;
    const bool gripDown = grabber->HandSide == ControllerHand::Left    ? bridge->LeftGripDown
                          : grabber->HandSide == ControllerHand::Right ? bridge->RightGripDown
                                                                       : false;
    if (gripDown) OnGrabClipArea(grabber);
}

void MagazineSlide::attachGrabbableMagazine(Grabbable& magazine) {
    // The hand has to let go before seat fixes the magazine to the gun, or both would hold it.
    magazine.DropItem(magazine.GetPrimaryGrabber(), false, false);
    PlaySoundAt(ClipAttachSound, GetTransform().GetPosition(), 1.0f, 1.0f);
    seat(magazine);
}

void MagazineSlide::seat(Grabbable& magazine) {
    magazine.GetTransform().SetLocalPosition(eng::Vec3::Zero());
    magazine.GetTransform().SetLocalRotation(eng::Quat::Identity());
    // A well without a parent has no gun to join or to tell, yet the magazine still locks.
    if (GetTransform().GetParent()) {
        if (eng::Rigidbody* gunBody = ParentBody(GetTransform())) {
            auto& joint = magazine.GetGameObject().AddComponent<eng::FixedJoint>();
            joint.Axis = eng::Vec3::Up();
            joint.ConnectedBody = gunBody;
        }
        if (RaycastWeapon* weapon = parentWeapon.Get()) weapon->OnAttachedAmmo();
    }
    magazine.SetEnabled(false);
    magazineInPlace = true;
    lockedInPlace = true;
}

Grabbable* MagazineSlide::detachMagazine() {
    Grabbable* magazine = HeldMagazine.Get();
    if (!magazine) return nullptr;
    PlaySoundAt(ClipDetachSound, GetTransform().GetPosition(), 1.0f, 0.9f);
    // Unparented before OnDetachedAmmo, so the gun no longer has the magazine below it when it is
    // told.
    magazine->GetTransform().SetParent(nullptr);
    if (ParentBody(GetTransform())) {
        if (auto* joint = magazine->GetComponent<eng::FixedJoint>()) {
            // Off at once, so the magazine is free in this frame already; the component goes at its end.
            joint->ConnectedBody = nullptr;
            joint->SetEnabled(false);
            GetScene().Destroy(joint);
        }
    }
    if (eng::Collider* collider = HeldCollider.Get()) collider->SetEnabled(true);
    HeldCollider = nullptr;
    if (RaycastWeapon* weapon = parentWeapon.Get()) weapon->OnDetachedAmmo();
    magazine->SetEnabled(true);
    magazineInPlace = false;
    lockedInPlace = false;
    lastEjectTime = now();
    HeldMagazine = nullptr;
    return magazine;
}

void MagazineSlide::EjectMagazine() {
    Grabbable* magazine = detachMagazine();
    lastEjectTime = now();
    StartRoutine(ejectMagazineRoutine(magazine));
}

// Takes a Ref rather than a pointer because the magazine may be destroyed during the wait; it is
// looked up again afterwards. Without a magazine or a body, the routine only waits a frame.
eng::Routine MagazineSlide::ejectMagazineRoutine(eng::Ref<Grabbable> magazine) {
    Grabbable* mag = magazine.Get();
    auto* body = mag ? mag->GetComponent<eng::Rigidbody>() : nullptr;
    if (body) {
        eng::Transform& t = mag->GetTransform();
        // Under the well for a moment so that the test and the start point use its axis. With the
        // default snap distance, a seated magazine at y 0 is above -0.075 and moves to -0.1, while
        // one at -0.12 stays where it is.
        t.SetParent(&GetTransform());
        if (t.GetLocalPosition().y > -ClipSnapDistance) t.SetLocalPosition({0.0f, kEjectStart, 0.0f});
        t.SetParent(nullptr);
        body->AddForce(-t.GetUp() * EjectForce, eng::ForceMode::VelocityChange);
        co_await eng::NextFixedStep();
        if (Grabbable* still = magazine.Get()) still->GetTransform().SetParent(nullptr);
    }
    co_await eng::NextFrame();
}

void MagazineSlide::OnGrabClipArea(Grabber* grabbedBy) {
    // Read before the release, since detachMagazine clears HeldMagazine. The Grabbable, disabled
    // by seat, must be enabled again before the hand takes it.
    Grabbable* magazine = HeldMagazine.Get();
    if (!magazine || !grabbedBy) return;
    magazine->SetEnabled(true);
    detachMagazine();
    magazine->SetEnabled(true);
    grabbedBy->GrabGrabbable(magazine);
}

void MagazineSlide::Reflect(eng::TypeBuilder<MagazineSlide>& t) {
    using C = MagazineSlide;
    t.Field("AcceptableMagazineName", &C::AcceptableMagazineName)
        .Field("AttachedWeapon", &C::AttachedWeapon)
        .Field("ClipSnapDistance", &C::ClipSnapDistance)
        .Field("ClipUnsnapDistance", &C::ClipUnsnapDistance)
        .Field("EjectForce", &C::EjectForce)
        .Field("HeldMagazine", &C::HeldMagazine)
        .Field("HeldCollider", &C::HeldCollider)
        .Field("MagazineDistance", &C::MagazineDistance)
        .Field("magazineInPlace", &C::magazineInPlace)
        .Field("lockedInPlace", &C::lockedInPlace)
        .Field("ClipAttachSound", &C::ClipAttachSound)
        .Field("ClipDetachSound", &C::ClipDetachSound)
        .Field("lastEjectTime", &C::lastEjectTime)
        .Method("EjectMagazine", &C::EjectMagazine);
}

} // namespace Orvo
