#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the scene utilities (VRUtils and the small behaviours scenes attach to objects) and the
// liquid shader that LiquidWobble drives.
void RegisterSceneUtilityTypes(eng::TypeRegistry& registry);
} // namespace Orvo
