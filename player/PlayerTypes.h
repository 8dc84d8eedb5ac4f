#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the player rig's components with the input types they read.
void RegisterPlayerTypes(eng::TypeRegistry& registry);
} // namespace Orvo
