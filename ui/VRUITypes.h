#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the VR UI components for scene files.
void RegisterVRUITypes(eng::TypeRegistry& registry);
} // namespace Orvo
