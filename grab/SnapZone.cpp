/*
 * Runs a slot that holds one grabbable at a time. Update looks for a candidate, fills the slot if
 * it is empty, then either maintains the held item or releases it once a hand or a new parent has
 * claimed it, and last calls back an item that may not stay outside. GrabGrabbable and ReleaseAll
 * are a pair: the first records the body's kinematic flag and the colliders it switches off, the
 * second restores from those records, so a change to one needs its counterpart in the other.
 * GrabEquipped builds on both to pass the item to a hand.
 */
#include "grab/SnapZone.h"

#include "grab/Grabbable.h"
#include "grab/GrabbableEvents.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/Grabber.h"
#include "grab/SnapZoneOffset.h"
#include "grab/SnapZoneScale.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFields.h"
#include "platform/core/Mathf.h"
#include "platform/core/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scene/VRUtils.h"

namespace Orvo {
namespace {

// The search starts from this distance, so an object this far away or farther is not considered.
constexpr float kNoCandidateDistance = 9999.0f;
// A 1/90 s frame covers a third of the remaining way; a frame of 1/30 s or longer covers all of
// it.
constexpr float kScaleEaseRate = 30.0f;     // per second, of the way left to the zone scale
constexpr float kHandOverDistance = 0.2f;   // an object farther from the taking hand is moved to it
constexpr float kSoundVolume = 0.75f;

} // namespace

void SnapZone::Start() {
    gZone = GetComponent<GrabbablesInTrigger>();
    scaleTo = ScaleItem;
    if (Grabbable* authored = HeldItem.Get()) GrabGrabbable(authored);
}

// An empty allow list admits any name, and an exclusion wins over an allowed match.
bool SnapZone::acceptsName(const std::string& name) const {
    if (!OnlyAllowNames.empty() && !eng::Strings::ContainsAny(name, OnlyAllowNames)) return false;
    return !eng::Strings::ContainsAny(name, ExcludeTransformNames);
}

Grabbable* SnapZone::getClosestGrabbable() const {
    const GrabbablesInTrigger* zone = gZone.Get();
    if (!zone) return nullptr;
    const eng::Vec3 here = GetTransform().GetPosition();
    const double now = GetClock().Time;
    Grabbable* closest = nullptr;
    float best = kNoCandidateDistance;
    for (const GrabbableEntry& entry : zone->NearbyGrabbables) {
        Grabbable* grab = entry.Grabbable.Get();
        if (!grab) continue;
        const float distance = eng::Vec3::Distance(here, grab->GetTransform().GetPosition());
        // The comparison is strict, so of two objects at equal distance the one listed first stays
        // the candidate.
        if (distance >= best) continue;
        // Refused are objects that depend on another being grabbed, objects that are zones
        // themselves, and those marked as not snappable.
        if (grab->OtherGrabbableMustBeGrabbed || grab->GetComponent<SnapZone>() || !grab->CanBeSnappedToSnapZone) continue;
        if (!acceptsName(grab->GetGameObject().GetName())) continue;
        // One lying here is taken only just after its drop; one still in a hand is the candidate.
        if (!grab->BeingHeld() && now - grab->LastDropTime >= MaxDropTime) continue;
        closest = grab;
        best = distance;
    }
    return closest;
}

void SnapZone::Update() {
    ClosestGrabbable = getClosestGrabbable();
    Grabbable* candidate = ClosestGrabbable.Get();
    // An object held over the zone is taken only once it is let go.
    if (!HeldItem && candidate && !candidate->BeingHeld()) GrabGrabbable(candidate);

    if (Grabbable* held = HeldItem.Get()) {
        // The item counts as in place only while no hand holds it and this zone is still its
        // direct parent; if either fails, the zone lets it go below.
        if (!held->BeingHeld() && held->GetTransform().GetParent() == &GetTransform()) {
            if (tookHeldItem) {
                const float t = eng::Mathf::Clamp01(GetClock().DeltaTime * kScaleEaseRate);
                // The target is a factor of the original scale, not of the current one, so
                // repeated frames settle instead of shrinking further. With original scale 2 and
                // factor 0.5 the target is 1; at a third per frame, 2 becomes 1.67, then 1.44.
                const eng::Vec3 target = eng::Vec3::One() * (held->OriginalScale() * scaleTo);
                held->GetTransform().SetLocalScale(eng::Vec3::Lerp(held->GetTransform().GetLocalScale(), target, t));
                // Other code switched the object back on: off again.
                const eng::Collider* firstCollider = disabledColliders.empty() ? nullptr : disabledColliders.front().Get();
                if (held->GetEnabled() || (firstCollider && firstCollider->GetEnabled())) disableItem(*held);
            }
        } else {
            ReleaseAll();
        }
    }

    // With CanDropItem off, ReleaseAll remembers the item here. It returns from any distance,
    // without the trigger or drop time checks, once no hand holds it and the slot is empty.
    Grabbable* tracked = trackedItem.Get();
    if (!CanDropItem && tracked && !HeldItem && !tracked->BeingHeld()) GrabGrabbable(tracked);
}

void SnapZone::GrabGrabbable(Grabbable* grab) {
    if (!grab) return;
    eng::Transform& item = grab->GetTransform();
    // Already in a zone (an object authored inside this one included): left as it is.
    if (eng::Transform* parent = item.GetParent(); parent && parent->GetComponent<SnapZone>()) return;
    // The previous item must go first, because the records below have room for one item and would
    // be overwritten.
    if (HeldItem) ReleaseAll();

    HeldItem = grab;
    tookHeldItem = true;
    heldItemRigid = grab->GetComponent<eng::Rigidbody>();
    heldItemWasKinematic = false;
    if (eng::Rigidbody* body = heldItemRigid.Get()) {
        // The flag is saved before it is forced on, so that a body that was kinematic beforehand
        // stays so after release.
        heldItemWasKinematic = body->IsKinematic;
        body->IsKinematic = true;
    }
    // Parenting comes before the pose, since the offsets below are local to the zone.
    item.SetParent(&GetTransform());
    const SnapZoneScale* scale = grab->GetComponent<SnapZoneScale>();
    scaleTo = scale ? scale->Scale : ScaleItem;
    offset = grab->GetComponent<SnapZoneOffset>();
    // An object without an offset component is given one, so the pose is read the same way for
    // both cases.
    if (!offset) offset = &grab->GetGameObject().AddComponent<SnapZoneOffset>();
    item.SetLocalPosition(offset->LocalPositionOffset);
    item.SetLocalEulerAngles(offset->LocalRotationOffset);
    disableItem(*grab);

    // Listeners run last, when the item is already posed and switched off.
    OnSnapEvent.Invoke(grab);
    grab->ForEachReceiver([](GrabbableEvents& r) { r.OnSnapZoneEnter(); });
    playAtZone(SoundOnSnap);
}

void SnapZone::disableItem(Grabbable& grab) {
    if (DisableColliders) {
        // The list is rebuilt on each call, as Update may call this again for the same item;
        // appending would list colliders twice.
        disabledColliders.clear();
        for (eng::Collider* collider : grab.GetGameObject().GetComponentsInChildren<eng::Collider>()) {
            disabledColliders.emplace_back(collider);
            collider->SetEnabled(false);
        }
    }
    grab.SetEnabled(false);
}

// Undoes GrabGrabbable for the held item; with an empty slot it does nothing, so no sound or event
// fires. An authored child has no recorded body or colliders, so those steps pass it by.
void SnapZone::ReleaseAll() {
    Grabbable* held = HeldItem.Get();
    if (!held) return;
    if (!CanDropItem) trackedItem = held;
    held->ResetScale();
    if (DisableColliders) {
        for (const eng::Ref<eng::Collider>& collider : disabledColliders) {
            if (eng::Collider* c = collider.Get()) c->SetEnabled(true);
        }
        disabledColliders.clear();
    }
    if (eng::Rigidbody* body = heldItemRigid.Get()) body->IsKinematic = heldItemWasKinematic;
    heldItemRigid = nullptr;
    held->SetEnabled(true);
    held->GetTransform().SetParent(nullptr);
    // An object authored inside the zone would go back under it at its next drop, and a zone never
    // takes an object that sits in a zone: once out, it belongs to no zone.
    if (held->GetOriginalParent() == &GetTransform()) held->UpdateOriginalParent(nullptr);
    playAtZone(SoundOnUnsnap);
    OnDetachEvent.Invoke(held);
    held->ForEachReceiver([](GrabbableEvents& r) { r.OnSnapZoneExit(); });
    // Cleared only after the events, so listeners still find the item in HeldItem.
    HeldItem = nullptr;
    tookHeldItem = false;
}

void SnapZone::GrabEquipped(Grabber* grabber) {
    Grabbable* held = HeldItem.Get();
    if (!grabber || !held) return;
    // The release clears HeldItem, which is why the pointer was taken above. It also gives the
    // item back its colliders, grab and scale before the hand takes it.
    ReleaseAll();
    const eng::Vec3 hand = grabber->GetTransform().GetPosition();
    if (eng::Vec3::Distance(held->GetTransform().GetPosition(), hand) > kHandOverDistance) held->GetTransform().SetPosition(hand);
    if (DuplicateItemOnGrab) {
        // The copy is made between release and grab: the source is by then switched on, without a
        // parent and not yet taken by this hand. With a parent zone, GrabGrabbable would turn the
        // copy away.
        eng::GameObject* copy = eng::Instantiate(held->GetGameObject(), GetScene(), GetTransform().GetPosition(), eng::Quat::Identity());
        if (copy) GrabGrabbable(copy->GetComponent<Grabbable>());
    }
    grabber->GrabGrabbable(held);
}

void SnapZone::playAtZone(const std::shared_ptr<const eng::AudioClip>& clip) const {
    if (!clip) return;
    if (VRUtils* utils = VRUtils::Instance()) utils->PlaySpatialClipAt(clip, GetTransform().GetPosition(), kSoundVolume, 1.0f, 0.0f);
}

void SnapZone::Reflect(eng::TypeBuilder<SnapZone>& t) {
    using C = SnapZone;
    // The private bookkeeping, such as trackedItem and the saved kinematic flag, is not registered
    // here.
    t.Field("HeldItem", &C::HeldItem)
        .Field("CanDropItem", &C::CanDropItem)
        .Field("CanSwapItem", &C::CanSwapItem)
        .Field("ScaleItem", &C::ScaleItem)
        .Field("DisableColliders", &C::DisableColliders)
        .Field("DuplicateItemOnGrab", &C::DuplicateItemOnGrab)
        .Field("MaxDropTime", &C::MaxDropTime)
        .Field("OnlyAllowNames", &C::OnlyAllowNames)
        .Field("ExcludeTransformNames", &C::ExcludeTransformNames)
        .Field("SoundOnSnap", &C::SoundOnSnap)
        .Field("SoundOnUnsnap", &C::SoundOnUnsnap)
        .Field("OnSnapEvent", &C::OnSnapEvent)
        .Field("OnDetachEvent", &C::OnDetachEvent)
        .State("ClosestGrabbable", &C::ClosestGrabbable)
        .Method("ReleaseAll", &C::ReleaseAll)
        .Method("GrabEquipped", &C::GrabEquipped);
}

} // namespace Orvo
