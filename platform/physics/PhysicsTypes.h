#pragma once
// Registers the physics components and their enumerations for scene files.

namespace eng {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& registry);

} // namespace eng
