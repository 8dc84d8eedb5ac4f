#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the player rig's components for scene files.
void RegisterPlayerTypes(eng::TypeRegistry& registry);
} // namespace Orvo
