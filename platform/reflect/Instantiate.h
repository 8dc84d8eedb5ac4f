#pragma once
// Instantiation: a deep copy of an object hierarchy (a template or a scene object) with its
// components and their settings. References inside the copy are remapped to the copy; references
// to anything outside stay as they are. The copy is awoken when it is complete.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <string>

namespace eng {

class GameObject;
class Scene;
class Transform;
class TypeRegistry;

// Copies `original` into `scene` as a child of `parent` (nullptr: a root), keeping its local pose.
// The copy is named after the original with "(Clone)" appended. A copy that, while it is being made
// and awoken, asks for a copy of itself (or of an object inside it) would do so without end: that is
// refused with a warning, and gives nullptr.
GameObject* Instantiate(const GameObject& original, Scene& scene, Transform* parent = nullptr);
// The same, placed at a world pose.
GameObject* Instantiate(const GameObject& original, Scene& scene, Vec3 position, Quat rotation, Transform* parent = nullptr);
// The copy named `name`, made with the types of `registry` (template instances in scene files).
GameObject* InstantiateCopy(const GameObject& original, Scene& scene, Transform* parent, const std::string& name,
                            const TypeRegistry& registry);

} // namespace eng
