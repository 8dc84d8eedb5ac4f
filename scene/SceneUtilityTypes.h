#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the scene utilities (VRUtils) with the audio and UI types they use.
void RegisterSceneUtilityTypes(eng::TypeRegistry& registry);
} // namespace Orvo
