/*
 * Binds each of the two emulator component classes to the name the type registry knows it by.
 */
#include "emulator/EmulatorTypes.h"

#include "emulator/HandDepthCue.h"
#include "emulator/VREmulator.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

void RegisterEmulatorTypes(eng::TypeRegistry& registry) {
    registry.Register<VREmulator>("VREmulator");
    registry.Register<HandDepthCue>("HandDepthCue");
}

} // namespace Orvo
