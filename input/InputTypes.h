#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the input components and enumerations for scene files.
void RegisterInputTypes(eng::TypeRegistry& registry);
} // namespace Orvo
