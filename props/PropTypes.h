#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {

// Registers the weapons, their ammunition, damage, projectiles and explosives, the bow and arrows and
// the hand-held props for scene files.
void RegisterPropTypes(eng::TypeRegistry& registry);

} // namespace Orvo
