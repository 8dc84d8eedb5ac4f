/*
 * Start looks up the body once, and each fixed step passes it the target's current position; the
 * target's rotation is not followed.
 */
#include "scene/FollowRigidbody.h"

#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void FollowRigidbody::Start() { rigid = GetComponent<eng::Rigidbody>(); }

void FollowRigidbody::FixedUpdate() {
    eng::Rigidbody* body = rigid.Get();
    const eng::Transform* target = FollowTransform.Get();
    // With the body or the target missing, the step is skipped.
    if (body && target) body->MovePosition(target->GetPosition());
}

void FollowRigidbody::Reflect(eng::TypeBuilder<FollowRigidbody>& t) {
    t.Field("FollowTransform", &FollowRigidbody::FollowTransform).State("rigid", &FollowRigidbody::rigid);
}

} // namespace Orvo
