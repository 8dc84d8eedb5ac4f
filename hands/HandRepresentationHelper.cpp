/*
 * Compares the distance between two transforms with a threshold each frame and sets the first
 * one's active state to match.
 */
#include "hands/HandRepresentationHelper.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void HandRepresentationHelper::Reflect(eng::TypeBuilder<HandRepresentationHelper>& t) {
    t.Field("HandToToggle", &HandRepresentationHelper::HandToToggle)
        .Field("OtherHandTransform", &HandRepresentationHelper::OtherHandTransform)
        .Field("DistanceToShow", &HandRepresentationHelper::DistanceToShow);
}

void HandRepresentationHelper::Update() {
    eng::Transform* hand = HandToToggle.Get();
    const eng::Transform* other = OtherHandTransform.Get();
    // With either transform missing, the hand keeps its current active state.
    if (!hand || !other) return;
    // At the default of 0.1, a distance of 0.08 hides the hand and 0.12 shows it.
    hand->GetGameObject().SetActive(eng::Vec3::Distance(hand->GetPosition(), other->GetPosition()) >= DistanceToShow);
}

} // namespace Orvo
