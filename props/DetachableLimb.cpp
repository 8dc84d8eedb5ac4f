/*
 * Swaps a limb between attached and torn off by toggling its bone and wound objects. Both
 * directions work on the same two references, either of which may be unset. The hand swap happens
 * only on removal: putting the limb back does not take the replacement away from the hand.
 */
#include "props/DetachableLimb.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"

namespace Orvo {

void DetachableLimb::DoDismemberment(Grabber* grabbedBy) {
    eng::GameObject* replacement = ReplaceGrabbableWith.Get();
    if (replacement && grabbedBy) {
        if (Grabbable* held = grabbedBy->HeldGrabbable.Get()) held->DropItem(grabbedBy, true, true);
        replacement->SetActive(true);
        if (auto* grabbable = replacement->GetComponentInChildren<Grabbable>()) {
            // The copy leaves its holder and gets unit scale before UpdateOriginalParent, so that
            // call sees it without a parent.
            grabbable->GetTransform().SetParent(nullptr);
            grabbable->GetTransform().SetLocalScale(eng::Vec3::One());
            grabbable->UpdateOriginalParent();
            grabbedBy->GrabGrabbable(grabbable);
        }
    }
    if (eng::Transform* bone = ShrinkBone.Get()) {
        bone->SetLocalScale(eng::Vec3::Zero());
        bone->GetGameObject().SetActive(false);
    }
    if (eng::GameObject* wound = EnableOnDetach.Get()) wound->SetActive(true);
}

void DetachableLimb::ReverseDismemberment() {
    if (eng::Transform* bone = ShrinkBone.Get()) {
        bone->GetGameObject().SetActive(true);
        // Full size here means a scale of one, whatever scale the bone had before it was shrunk.
        bone->SetLocalScale(eng::Vec3::One());
    }
    if (eng::GameObject* wound = EnableOnDetach.Get()) wound->SetActive(false);
}

void DetachableLimb::Reflect(eng::TypeBuilder<DetachableLimb>& t) {
    using C = DetachableLimb;
    t.Field("ShrinkBone", &C::ShrinkBone)
        .Field("ReplaceGrabbableWith", &C::ReplaceGrabbableWith)
        .Field("EnableOnDetach", &C::EnableOnDetach)
        .Method("DoDismemberment", &C::DoDismemberment)
        .Method("ReverseDismemberment", &C::ReverseDismemberment);
}

} // namespace Orvo
