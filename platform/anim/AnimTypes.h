#pragma once

namespace eng {

class TypeRegistry;

// Registers the animation components and their enumerations.
void RegisterAnimTypes(TypeRegistry& registry);

} // namespace eng
