/*
 * Start walks the list once and registers each pair with the physics world, so entries added
 * afterwards are not handled.
 */
#include "scene/IgnoreColliders.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void IgnoreColliders::Start() {
    eng::Collider* own = GetComponent<eng::Collider>();
    if (!own) return;
    eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(GetScene());
    for (const eng::Ref<eng::Collider>& listed : CollidersToIgnore) {
        eng::Collider* other = listed.Get();
        // A collider that is disabled at this moment is skipped for good, even if it is enabled
        // later.
        if (other && other->GetEnabled()) physics.IgnoreCollision(*own, *other);
    }
}

void IgnoreColliders::Reflect(eng::TypeBuilder<IgnoreColliders>& t) {
    t.Field("CollidersToIgnore", &IgnoreColliders::CollidersToIgnore);
}

} // namespace Orvo
