#pragma once

namespace eng {
class TypeRegistry;
// Registers the UI components and their enumerations (the rendering types first).
void RegisterUiTypes(TypeRegistry& registry);
} // namespace eng
