#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the grab system's components and enumerations for scene files.
void RegisterGrabTypes(eng::TypeRegistry& registry);
} // namespace Orvo
