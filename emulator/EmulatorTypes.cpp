/*
 * Makes VREmulator known to the given type registry under the name "VREmulator".
 */
#include "emulator/EmulatorTypes.h"

#include "emulator/VREmulator.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

void RegisterEmulatorTypes(eng::TypeRegistry& registry) { registry.Register<VREmulator>("VREmulator"); }

} // namespace Orvo
