#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the desktop emulator with everything it stands on (the input and player types).
void RegisterDesktopEmulationTypes(eng::TypeRegistry& registry);
} // namespace Orvo
