#pragma once

namespace eng {
class TypeRegistry;
}

// Registers the application's own components (the scripted demo user); the libraries' types come
// from the module list.
void RegisterAppTypes(eng::TypeRegistry& registry);
