#pragma once

namespace eng {
class TypeRegistry;
}

namespace Orvo {

// Registers the movement gadgets for scene files.
void RegisterGadgetTypes(eng::TypeRegistry& registry);

} // namespace Orvo
