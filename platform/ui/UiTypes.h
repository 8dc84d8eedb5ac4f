#pragma once

namespace eng {
class TypeRegistry;
// Registers the UI components and their enumerations.
void RegisterUiTypes(TypeRegistry& registry);
} // namespace eng
