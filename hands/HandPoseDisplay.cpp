/*
 * Copies the public pose values into an animator on every Update, so a changed value reaches the
 * model at the next one. Awake settles which animator that is.
 */
#include "hands/HandPoseDisplay.h"

#include "hands/HandController.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void HandPoseDisplay::Awake() {
    if (!HandAnimator) HandAnimator = GetComponent<eng::Animator>();
}

void HandPoseDisplay::Update() {
    eng::Animator* animator = HandAnimator.Get();
    // With no animator assigned or found, nothing happens; one assigned later is picked up here.
    if (!animator) return;
    animator->SetFloat("Flex", Flex);
    animator->SetInteger("Pose", static_cast<int>(Pose));
    animator->SetLayerWeight(HandController::ThumbLayer, ThumbUp);
    animator->SetLayerWeight(HandController::IndexLayer, IndexPoint);
}

void HandPoseDisplay::Reflect(eng::TypeBuilder<HandPoseDisplay>& t) {
    using T = HandPoseDisplay;
    t.Field("HandAnimator", &T::HandAnimator)
        .Field("Pose", &T::Pose)
        .Field("Flex", &T::Flex)
        .Field("ThumbUp", &T::ThumbUp)
        .Field("IndexPoint", &T::IndexPoint);
}

} // namespace Orvo
