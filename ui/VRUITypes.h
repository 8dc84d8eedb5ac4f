#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the VR UI components for scene files, with the UI and input types their fields use.
void RegisterVRUITypes(eng::TypeRegistry& registry);
} // namespace Orvo
