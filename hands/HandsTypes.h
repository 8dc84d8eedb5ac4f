#pragma once
// Registers the hands' scene-file types.

namespace eng {
class TypeRegistry;
}

namespace Orvo {

void RegisterHandsTypes(eng::TypeRegistry& registry);

} // namespace Orvo
