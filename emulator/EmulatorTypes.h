#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the desktop emulator for scene files.
void RegisterEmulatorTypes(eng::TypeRegistry& registry);
} // namespace Orvo
