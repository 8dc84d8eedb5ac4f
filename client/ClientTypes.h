#pragma once

namespace eng {
class TypeRegistry;
}

// Registers the remote-command client's components for scene files.
void RegisterClientTypes(eng::TypeRegistry& registry);
