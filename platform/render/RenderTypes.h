#pragma once

namespace eng {
class TypeRegistry;
// Registers the rendering components and their enumerations.
void RegisterRenderTypes(TypeRegistry& registry);
} // namespace eng
