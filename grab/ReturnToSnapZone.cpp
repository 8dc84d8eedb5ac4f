/*
 * Counts the time its object is unheld while the zone is empty, then moves it toward the zone
 * frame by frame until it is near enough to be handed over. Update does this with the references
 * and the gravity setting that Awake stored.
 */
#include "grab/ReturnToSnapZone.h"

#include "grab/Grabbable.h"
#include "grab/SnapZone.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void ReturnToSnapZone::Awake() {
    grab = GetComponent<Grabbable>();
    rigid = GetComponent<eng::Rigidbody>();
    if (const eng::Rigidbody* body = rigid.Get()) useGravityInitial = body->UseGravity;
}

void ReturnToSnapZone::Update() {
    Grabbable* item = grab.Get();
    if (item && item->BeingHeld()) currentDelay = 0.0f;
    SnapZone* zone = ReturnTo.Get();
    // A filled zone only pauses the count; being held is what zeroes it.
    if (!item || !zone || zone->HeldItem || item->BeingHeld()) return;

    currentDelay += GetClock().DeltaTime;
    if (currentDelay < ReturnDelay) return;
    eng::Rigidbody* body = rigid.Get();
    if (body) body->UseGravity = false;
    eng::Transform& t = GetTransform();
    const eng::Vec3 home = zone->GetTransform().GetPosition();
    // At 15 m/s and a 0.02 s frame this is a step of 0.3 m, and MoveTowards stops at the zone
    // instead of overshooting.
    t.SetPosition(eng::Vec3::MoveTowards(t.GetPosition(), home, GetClock().DeltaTime * LerpSpeed));
    if (eng::Vec3::Distance(t.GetPosition(), home) < SnapDistance) {
        if (body) body->UseGravity = useGravityInitial;
        zone->GrabGrabbable(item);
    }
}

void ReturnToSnapZone::Reflect(eng::TypeBuilder<ReturnToSnapZone>& t) {
    using C = ReturnToSnapZone;
    t.Field("ReturnTo", &C::ReturnTo)
        .Field("LerpSpeed", &C::LerpSpeed)
        .Field("ReturnDelay", &C::ReturnDelay)
        .Field("SnapDistance", &C::SnapDistance);
}

} // namespace Orvo
