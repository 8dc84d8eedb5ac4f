/*
 * Enters two sound components in the caller's type registry, each under a text name equal to its
 * class name.
 */
#include "scene/grab/GrabSceneUtilityTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "scene/grab/CollisionSound.h"
#include "scene/grab/PlaySoundOnGrab.h"

namespace Orvo {

void RegisterGrabSceneUtilityTypes(eng::TypeRegistry& registry) {
    registry.Register<PlaySoundOnGrab>("PlaySoundOnGrab");
    registry.Register<CollisionSound>("CollisionSound");
}

} // namespace Orvo
