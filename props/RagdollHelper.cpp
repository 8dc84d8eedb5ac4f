/*
 * Looks up the player once, at the start, and switches off collision pair by pair; without a
 * tagged player or a collider on it, nothing changes.
 */
#include "props/RagdollHelper.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void RagdollHelper::Start() {
    eng::GameObject* found = GetScene().FindWithTag("Player");
    if (!found) return;
    player = &found->GetTransform();
    playerCol = found->GetComponentInChildren<eng::Collider>();
    eng::Collider* own = playerCol.Get();
    if (!own) return;
    eng::PhysicsWorld& world = eng::PhysicsWorld::Of(GetScene());
    // Only colliders that exist now are paired, so one added to the ragdoll later would still
    // collide with the player.
    for (eng::Collider* collider : GetGameObject().GetComponentsInChildren<eng::Collider>()) {
        world.IgnoreCollision(*collider, *own);
    }
}

void RagdollHelper::Reflect(eng::TypeBuilder<RagdollHelper>& t) {
    using C = RagdollHelper;
    t.State("player", &C::player).State("playerCol", &C::playerCol);
}

} // namespace Orvo
