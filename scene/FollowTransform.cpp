/*
 * Copies the target's pose during Update, so a target that moves later in the same frame is
 * followed one frame behind.
 */
#include "scene/FollowTransform.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void FollowTransform::Update() {
    const eng::Transform* target = FollowTarget.Get();
    // Without a target the object stays where it was last placed.
    if (!target) return;
    eng::Transform& own = GetTransform();
    if (MatchRotation) {
        own.SetPositionAndRotation(target->GetPosition(), target->GetRotation());
    } else {
        own.SetPosition(target->GetPosition());
    }
}

void FollowTransform::Reflect(eng::TypeBuilder<FollowTransform>& t) {
    t.Field("FollowTarget", &FollowTransform::FollowTarget).Field("MatchRotation", &FollowTransform::MatchRotation);
}

} // namespace Orvo
