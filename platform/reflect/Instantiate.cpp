/*
 * Copies an object tree in separate passes, so that references inside the copy can point at other
 * parts of the copy. CloneObjects first creates the objects and components and records each
 * original with its counterpart in a RefRemap. MakeCopy then copies the field values through that
 * remap, once every counterpart exists. All of this happens inside a construction scope, and the
 * copy is awoken when the scope closes. The public functions differ only in the name, registry and
 * pose they hand to MakeCopy.
 */
#include "platform/reflect/Instantiate.h"

#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <utility>
#include <vector>

namespace eng {
namespace {

// One component still waiting for its field values; the pointers are borrowed and used only within
// one MakeCopy call.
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
        // A skipped component gets no remap entry, so a reference to it inside the copy keeps
        // pointing at the original component.
        if (!type || !type->create) {
            Log::Warning("Instantiate: a component of \"" + original.GetPath() + "\" has an unregistered type and was not copied.");
            continue;
        }
        Component& made = copy.AddComponent(type->create());
        made.SetEnabled(c->GetEnabled());
        remap.Add(c.get(), &made);
        pairs.push_back({c.get(), &made, type});
    }
    // Fetched after the component loop, so the pose and the children go to the transform the copy
    // has once its components are added.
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

// The copies whose Instantiate call has not returned yet, innermost last.
std::vector<Ref<GameObject>>& CopiesInProgress() {
    static std::vector<Ref<GameObject>> copies;
    return copies;
}

bool InsideCopyInProgress(const GameObject& original) {
    for (const Ref<GameObject>& copy : CopiesInProgress()) {
        // A copy may have been destroyed while awakening, which leaves its Ref empty.
        if (copy && original.GetTransform().IsChildOf(copy->GetTransform())) return true;
    }
    return false;
}

// The copy, awoken once it is complete (and placed, when a pose is given). It counts as in progress
// until its components have been awoken, which is where a copy could ask for itself again.
GameObject* MakeCopy(const GameObject& original, Scene& scene, Transform* parent, const std::string& name,
                     const TypeRegistry& registry, const Vec3* position, const Quat* rotation) {
    // A field that referred to the original's root is remapped to the copy, so a self-request
    // arrives here with the copy as `original`. That is why the copies in progress are searched.
    if (InsideCopyInProgress(original)) {
        Log::Warning("Instantiate: \"" + original.GetPath() + "\" asks for a copy of itself while it is being made; refused.");
        return nullptr;
    }
    RefRemap remap;
    std::vector<Pair> pairs;
    GameObject* root = nullptr;
    {
        Scene::ConstructionScope scope(scene);
        root = &CloneObjects(original, scene, parent, registry, remap, pairs);
        root->SetName(name);  // before the fields are copied: event lists keep their targets' paths inside the copy
        for (const Pair& p : pairs) {
            for (const FieldInfo& field : p.type->fields) {
                // A field without a copy function keeps the value its newly created component gave
                // it.
                if (field.copy) field.copy(*p.original, *p.copy, remap);
            }
        }
        // `rotation` is dereferenced on the strength of `position` alone, so callers pass both or
        // neither.
        if (position) root->GetTransform().SetPositionAndRotation(*position, *rotation);
        // Must be registered before the scope closes, because components run their awakening code
        // there.
        CopiesInProgress().emplace_back(root);
    }
    // Nested copies push and pop in pairs, so the last entry is this call's own.
    CopiesInProgress().pop_back();
    return root;
}

} // namespace

GameObject* Instantiate(const GameObject& original, Scene& scene, Transform* parent) {
    return MakeCopy(original, scene, parent, original.GetName() + "(Clone)", TypeRegistry::Global(), nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Scene& scene, Vec3 position, Quat rotation, Transform* parent) {
    return MakeCopy(original, scene, parent, original.GetName() + "(Clone)", TypeRegistry::Global(), &position, &rotation);
}

GameObject* InstantiateCopy(const GameObject& original, Scene& scene, Transform* parent, const std::string& name,
                            const TypeRegistry& registry) {
    return MakeCopy(original, scene, parent, name, registry, nullptr, nullptr);
}

} // namespace eng
