#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the input components and enumerations for scene files, with the types their fields
// refer to: the XR and desktop types and the player controller that the emulator adjusts.
void RegisterInputTypes(eng::TypeRegistry& registry);
} // namespace Orvo
