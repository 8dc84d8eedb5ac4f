#include "platform/reflect/Instantiate.h"

#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <utility>
#include <vector>

namespace eng {
namespace {

struct Pair {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

GameObject& CloneObjects(const GameObject& original, Scene& scene, Transform* parent, const TypeRegistry& registry,
                         RefRemap& remap, std::vector<Pair>& pairs) {
    GameObject& copy = scene.CreateObject(original.GetName(), parent);
    copy.SetTag(original.GetTag());
    copy.SetLayer(original.GetLayer());
    remap.Add(&original, &copy);
    for (const auto& c : original.GetComponentList()) {
        const TypeInfo* type = registry.FindFor(*c);
        if (c.get() == &original.GetTransform() && (!type || !type->create)) {
            remap.Add(c.get(), &copy.GetTransform());  // a plain transform: the copy has one already
            continue;
        }
        if (!type || !type->create) {
            Log::Warning("Instantiate: a component of \"" + original.GetPath() + "\" has an unregistered type and was not copied.");
            continue;
        }
        Component& made = copy.AddComponent(type->create());
        made.SetEnabled(c->GetEnabled());
        remap.Add(c.get(), &made);
        pairs.push_back({c.get(), &made, type});
    }
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.GetLocalPosition());
    to.SetLocalRotation(from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());
    for (int i = 0; i < from.GetChildCount(); ++i) {
        CloneObjects(from.GetChild(i)->GetGameObject(), scene, &to, registry, remap, pairs);
    }
    copy.SetActive(original.GetActiveSelf());
    return copy;
}

} // namespace

GameObject& InstantiateCopy(const GameObject& original, Scene& scene, Transform* parent, const std::string& name,
                            const TypeRegistry& registry) {
    Scene::ConstructionScope scope(scene);
    RefRemap remap;
    std::vector<Pair> pairs;
    GameObject& root = CloneObjects(original, scene, parent, registry, remap, pairs);
    root.SetName(name);  // before the fields are copied: event lists keep their targets' paths in the copy
    for (const Pair& p : pairs) {
        for (const FieldInfo& field : p.type->fields) {
            if (field.copy) field.copy(*p.original, *p.copy, remap);
        }
    }
    return root;
}

GameObject& Instantiate(const GameObject& original, Scene& scene, Transform* parent) {
    return InstantiateCopy(original, scene, parent, original.GetName() + "(Clone)", TypeRegistry::Global());
}

GameObject& Instantiate(const GameObject& original, Scene& scene, Vec3 position, Quat rotation, Transform* parent) {
    // Placed before the scope closes, so Awake sees the final pose.
    Scene::ConstructionScope scope(scene);
    GameObject& root = Instantiate(original, scene, parent);
    root.GetTransform().SetPositionAndRotation(position, rotation);
    return root;
}

} // namespace eng
