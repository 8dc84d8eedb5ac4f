#pragma once

namespace eng {
class TypeRegistry;
// Registers the XR components and enumerations for scene files.
void RegisterXRTypes(TypeRegistry& registry);
} // namespace eng
