#pragma once
// Writes a scene as JSON for tools and tests: each object as {"name", "active", "position" (world),
// "localPosition", "localEulerAngles", "localScale", "components": [{"type", <settings and
// state>...}], "children": [...]}.

#include "platform/reflect/ReadContext.h"

namespace eng {

class GameObject;
class Scene;
class TypeRegistry;

JsonNode DumpObject(const GameObject& go, const TypeRegistry& registry);
JsonNode DumpScene(const Scene& scene, const TypeRegistry& registry);

} // namespace eng
