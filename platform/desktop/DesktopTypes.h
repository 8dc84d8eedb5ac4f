#pragma once

namespace eng {
class TypeRegistry;
// Registers the desktop enumerations (key codes) for scene files.
void RegisterDesktopTypes(TypeRegistry& registry);
} // namespace eng
