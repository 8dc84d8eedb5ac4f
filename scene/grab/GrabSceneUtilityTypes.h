#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the scene utilities that hear the grab system (after the grab system's own types).
void RegisterGrabSceneUtilityTypes(eng::TypeRegistry& registry);
} // namespace Orvo
