#pragma once
// Models by name: assets/models/<name>.glb (or .gltf), read once per resource store (GltfReader) and
// shared. A scene file places a model as it places a template, {"name": "Pistol", "model": "Pistol"}:
// Build makes the model's objects once into the store's template scene, one object per node, named
// as the node, with the node's pose, and instances copy them. A node with a mesh gets a MeshFilter
// and a MeshRenderer with the mesh's materials, or, with a skin, a SkinnedMeshRenderer whose bones
// are the node objects of the skin's joints (RootBone is the model's root).

#include "platform/anim/ModelAsset.h"

#include <memory>
#include <string_view>

namespace eng {

class GameObject;
class ResourceStore;
class Scene;

class ModelFile {
public:
    // The shared model; throws FieldError when there is no such file or it is not a good glTF file.
    static std::shared_ptr<const ModelAsset> Get(ResourceStore& resources, std::string_view name);
    // The model's objects, built into `holder` below a root named `name`; on a fault throws
    // FieldError and leaves nothing behind.
    static GameObject& Build(Scene& holder, std::string_view name, ResourceStore& resources);
};

} // namespace eng
