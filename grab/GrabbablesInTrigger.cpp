#include "grab/GrabbablesInTrigger.h"

#include "grab/Grabbable.h"
#include "grab/GrabbableChild.h"
#include "grab/SnapZone.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

namespace {

// A snap zone counts as a candidate only while it holds an item.
bool IsEmptySnapZone(const GrabbableEntry& entry) {
    const SnapZone* zone = entry.Zone.Get();
    return zone && !zone->HeldItem;
}

bool IsUsable(const eng::Collider* collider) { return collider && collider->GetEnabled(); }

// Whether `at`'s object is within the grabbable's break distance of `here` (always, without one).
// The break distance comes first: most objects have none, and then `at` is not looked at.
bool WithinBreakDistance(const Grabbable& grab, const eng::Component& at, eng::Vec3 here) {
    return grab.BreakDistance <= 0.0f || eng::Vec3::Distance(at.GetTransform().GetPosition(), here) <= grab.BreakDistance;
}

} // namespace

// The collider's own Grabbable wins over a GrabbableChild. A child without a parent gives null,
// which the trigger handlers ignore.
Grabbable* GrabbablesInTrigger::grabbableOf(eng::Collider& collider) {
    if (auto* grabbable = collider.GetComponent<Grabbable>()) return grabbable;
    if (auto* child = collider.GetComponent<GrabbableChild>()) return child->ParentGrabbable.Get();
    return nullptr;
}

void GrabbablesInTrigger::OnTriggerEnter(eng::Collider& other) {
    if (Grabbable* grabbable = grabbableOf(other)) AddNearbyGrabbable(&other, grabbable);
}

void GrabbablesInTrigger::OnTriggerExit(eng::Collider& other) {
    if (Grabbable* grabbable = grabbableOf(other)) RemoveNearbyGrabbable(&other, grabbable);
}

void GrabbablesInTrigger::Update() {
    ClosestGrabbable = updateCandidates();
    ClosestRemoteGrabbable = ClosestGrabbable ? nullptr : GetClosestGrabbable(ValidRemoteGrabbables, true);
}

Grabbable* GrabbablesInTrigger::updateCandidates() {
    // One walk: the clean-up of the nearby entries, the validity test of those kept, and the closest
    // search over the valid ones (which have just passed the search's own tests: grabbable, active
    // and enabled): the nearest, the earliest of equal distances.
    Grabbable* closest = nullptr;
    float closestDistance = 9999.0f;
    const eng::Vec3 here = GetTransform().GetPosition();
    const Grabbable* previousClosest = ClosestGrabbable.Get();
    const auto stillNear = [here](const GrabbableEntry& entry) {
        const eng::Collider* collider = entry.Collider.Get();
        const Grabbable* grab = entry.Grabbable.Get();
        return IsUsable(collider) && grab && grab->IsActiveAndEnabled() && WithinBreakDistance(*grab, *collider, here);
    };
    // Kept entries have a usable collider and an active grabbable: the rest of the validity test.
    const auto valid = [&](const GrabbableEntry& entry) {
        Grabbable* grab = entry.Grabbable.Get();
        if (IsEmptySnapZone(entry) || !stillGrabbable(*grab, previousClosest, here)) return false;
        const float distance = eng::Vec3::Distance(grab->GetTransform().GetPosition(), here);
        if (distance < closestDistance) {
            closest = grab;
            closestDistance = distance;
        }
        return true;
    };
    NearbyGrabbables.KeepIf(stillNear, ValidGrabbables, valid);
    return closest;
}

Grabbable* GrabbablesInTrigger::GetClosestGrabbable(const GrabbableMap& grabbables, bool remoteOnly) {
    Grabbable* closest = nullptr;
    // Candidates at this distance or beyond are never chosen.
    float lastDistance = 9999.0f;
    const eng::Vec3 here = GetTransform().GetPosition();
    for (const GrabbableEntry& entry : grabbables) {
        Grabbable* grab = entry.Grabbable.Get();
        if (!grab || !grab->IsGrabbable()) continue;
        const float thisDistance = eng::Vec3::Distance(grab->GetTransform().GetPosition(), here);
        if (thisDistance >= lastDistance || !grab->IsActiveAndEnabled()) continue;
        // This is checked before the candidate becomes the closest, so one beyond its own range
        // cannot hide another. An object 2 away with a range of 1 is skipped, and one 3 away with
        // a range of 5 is chosen.
        if (remoteOnly && !(grab->RemoteGrabbable && thisDistance <= grab->RemoteGrabDistance)) continue;
        closest = grab;
        lastDistance = thisDistance;
    }
    return closest;
}

bool GrabbablesInTrigger::isValidGrabbale(eng::Collider* col, Grabbable* grab) {
    if (!col || !grab || !grab->IsActiveAndEnabled() || !col->GetEnabled()) return false;
    return stillGrabbable(*grab, ClosestGrabbable.Get(), GetTransform().GetPosition());
}

bool GrabbablesInTrigger::stillGrabbable(Grabbable& grab, const Grabbable* previousClosest, eng::Vec3 here) {
    if (!grab.IsGrabbable()) return false;
    // The closest candidate carried out of reach stops being valid at its break distance.
    return &grab != previousClosest || WithinBreakDistance(grab, grab, here);
}

void GrabbablesInTrigger::AddNearbyGrabbable(eng::Collider* col, Grabbable* grabObject) {
    if (grabObject) NearbyGrabbables.Add(col, grabObject);
}

// The entry is found by collider alone; the grabbable only has to be non-null.
void GrabbablesInTrigger::RemoveNearbyGrabbable(eng::Collider* col, Grabbable* grabObject) {
    if (grabObject) NearbyGrabbables.Remove(col);
}

void GrabbablesInTrigger::RemoveNearbyGrabbable(Grabbable* grabObject) {
    if (grabObject) NearbyGrabbables.RemoveFirstOf(grabObject);
}

// RemoteGrabbable is checked on adding and again on each search, so switching it off later also
// rules the object out.
void GrabbablesInTrigger::AddValidRemoteGrabbable(eng::Collider* col, Grabbable* grabObject) {
    if (!grabObject || !grabObject->RemoteGrabbable || !col) return;
    ValidRemoteGrabbables.Add(col, grabObject);
}

void GrabbablesInTrigger::RemoveValidRemoteGrabbable(eng::Collider* col, Grabbable* grabObject) {
    if (grabObject) ValidRemoteGrabbables.Remove(col);
}

void GrabbablesInTrigger::Reflect(eng::TypeBuilder<GrabbablesInTrigger>& t) {
    using C = GrabbablesInTrigger;
    t.Field("FireGrabbableEvents", &C::FireGrabbableEvents)
        .State("ClosestGrabbable", &C::ClosestGrabbable)
        .State("ClosestRemoteGrabbable", &C::ClosestRemoteGrabbable)
        .Property("NearbyGrabbableCount", [](const C& c) { return static_cast<int>(c.NearbyGrabbables.Size()); })
        .Property("ValidRemoteGrabbableCount",
                  [](const C& c) { return static_cast<int>(c.ValidRemoteGrabbables.Size()); });
}

} // namespace Orvo
