#pragma once

namespace eng {
class TypeRegistry;
}

// Registers the remote-command client's components (and the UI types they stand on).
void RegisterClientTypes(eng::TypeRegistry& registry);
