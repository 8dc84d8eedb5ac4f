/*
 * Passes a character capsule that enters the trigger on to the PlayerTeleport found through its
 * parents.
 */
#include "player/TeleportPlayerOnEnter.h"

#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "player/PlayerTeleport.h"

namespace Orvo {

void TeleportPlayerOnEnter::OnTriggerEnter(eng::Collider& other) {
    // Other colliders, such as a prop thrown into the volume, are ignored unless their object
    // carries a CharacterController.
    if (!other.GetComponent<eng::CharacterController>()) return;
    PlayerTeleport* teleport = other.GetComponentInParent<PlayerTeleport>();
    if (teleport && TeleportDestination) teleport->TeleportPlayerToTransform(*TeleportDestination);
}

void TeleportPlayerOnEnter::Reflect(eng::TypeBuilder<TeleportPlayerOnEnter>& t) {
    t.Field("TeleportDestination", &TeleportPlayerOnEnter::TeleportDestination);
}

} // namespace Orvo
