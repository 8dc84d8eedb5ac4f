#pragma once
// The one list of this program's libraries that have types for scene files. The application, the
// tests and the benchmarks all register through it, so every binary knows every type a scene may name.

namespace eng {
class TypeRegistry;
}

// Registers the types of every library once, lower layers first (a type's base class is registered
// before the type). Calling it again on the same registry changes nothing.
void RegisterModules(eng::TypeRegistry& registry);
