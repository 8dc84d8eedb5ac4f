#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {
// Registers the physical controls (push button, lever, slider, joystick, hinges, doors, drawers,
// joints and handles) for scene files.
void RegisterControlTypes(eng::TypeRegistry& registry);
} // namespace Orvo
