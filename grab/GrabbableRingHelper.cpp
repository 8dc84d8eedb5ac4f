/*
 * Creates one ring marker below the object at start-up and places it at the grab position. It
 * gives up quietly when the resource store, the template or the new instance is not there.
 */
#include "grab/GrabbableRingHelper.h"

#include "grab/Grabbable.h"
#include "grab/RingHelper.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void GrabbableRingHelper::Start() {
    // A RingHelper that the search already finds is kept, so no second ring is made.
    if (!RingOnValidPickup || GetComponentInChildren<RingHelper>(true)) return;
    eng::ResourceStore* resources = GetScene().GetSystem<eng::ResourceStore>();
    const eng::GameObject* marker = resources ? resources->GetTemplate("RingHelper") : nullptr;
    if (!marker) return;
    eng::GameObject* ring = eng::Instantiate(*marker, GetScene(), &GetTransform());
    if (!ring) return;
    ring->SetName("Ring Helper");
    eng::Transform& t = ring->GetTransform();
    // The general grab offset is only the fallback; the first grab point replaces it when there is
    // one.
    eng::Vec3 position = grab ? grab->GrabPositionOffset() : eng::Vec3{};
    if (grab && !grab->GrabPoints.empty() && grab->GrabPoints.front()) position = grab->GrabPoints.front()->GetLocalPosition();
    t.SetLocalPosition(position);
    // This replaces the template's own scale and does not multiply it.
    t.SetLocalScale({RingHelperScale, RingHelperScale, RingHelperScale});
}

void GrabbableRingHelper::Reflect(eng::TypeBuilder<GrabbableRingHelper>& t) {
    using R = GrabbableRingHelper;
    t.Base<GrabbableEvents>()
        .Field("RingOnValidPickup", &R::RingOnValidPickup)
        .Field("RingOnValidRemotePickup", &R::RingOnValidRemotePickup)
        .Field("RingHelperScale", &R::RingHelperScale);
}

} // namespace Orvo
