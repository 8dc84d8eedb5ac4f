#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {

// Registers the climbing types and makes the player controllers made from now on climb by them.
void RegisterClimbingTypes(eng::TypeRegistry& registry);

} // namespace Orvo
