/*
 * Registers the player types first and then the VREmulator component, both in the given registry.
 */
#include "input/DesktopEmulationTypes.h"

#include "input/VREmulator.h"
#include "platform/reflect/TypeRegistry.h"
#include "player/PlayerTypes.h"

namespace Orvo {

void RegisterDesktopEmulationTypes(eng::TypeRegistry& registry) {
    RegisterPlayerTypes(registry);
    registry.Register<VREmulator>("VREmulator");
}

} // namespace Orvo
