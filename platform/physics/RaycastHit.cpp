/*
 * Finds the body and the transform behind a hit through its collider reference, and gives nullptr
 * for both once that reference reads null.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace eng {

Rigidbody* RaycastHit::GetRigidbody() const { return Collider ? Collider->GetAttachedRigidbody() : nullptr; }

Transform* RaycastHit::GetTransform() const {
    if (!Collider) return nullptr;
    Rigidbody* body = Collider->GetAttachedRigidbody();
    return body ? &body->GetTransform() : &Collider->GetTransform();
}

} // namespace eng
