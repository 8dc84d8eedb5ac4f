/*
 * Sets its own local height after the frame's updates, leaving x and z alone.
 */
#include "player/CharacterYOffset.h"


namespace Orvo {

void CharacterYOffset::LateUpdate() {
    eng::Transform& own = GetTransform();
    const eng::Transform* parent = own.GetParent();
    const float parentHeight = parent ? parent->GetLocalPosition().y : 0.0f;
    const eng::Vec3 local = own.GetLocalPosition();
    // A parent at 0.6 gives -1.6.
    own.SetLocalPosition({local.x, -1.0f - parentHeight, local.z});
}

} // namespace Orvo
