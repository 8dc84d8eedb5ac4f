#pragma once
// A scene object: a name, a tag, a layer, an active flag, its transform and its components.
// Objects are made and destroyed through their Scene, which owns them.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Component;
class NewComponent;
class Scene;
class Transform;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& GetScene() const { return *scene_; }
    Transform& GetTransform() const { return *transform_; }

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    bool GetActiveSelf() const { return activeSelf_; }
    bool GetActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds a component, taking part in the frame phases its class overrides. A Transform-derived type
    // replaces the object's transform, keeping its pose, parent and children; transforms take part in
    // no frame phase.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        component->template MadeAs<T>();
        if constexpr (std::is_base_of_v<Transform, T>) {
            static_assert(FramePhasesOf<T>().IsEmpty(), "a transform takes part in no frame phase");
            ReplaceTransform(std::move(component));
        } else {
            Attach(std::move(component));
        }
        return ref;
    }
    // Adds a component made elsewhere (a type's factory), with what its class fixes recorded in it.
    Component& AddComponent(NewComponent component);

    // The first component that is a T and is not being destroyed. A component class is found by its
    // class identity (one compare per component); any other type, such as an interface that
    // components implement, by dynamic_cast.
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (T* t = As<T>(*c)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (T* t = As<T>(*c)) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object first, then its parents.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->GetParentObject()) {
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& GetComponentList() const { return components_; }
    GameObject* GetParentObject() const;
    // Names from the root down, separated by '/' ("Room/Board/Button").
    std::string GetPath() const;
    bool IsBeingDestroyed() const { return destroying_; }

private:
    friend class Scene;
    friend class Transform;

    // `c` as a T, or nullptr when it is not one or is being destroyed.
    template <class T> static T* As(Component& c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return c.class_->IsA(ComponentClass::Of<std::remove_const_t<T>>()) && !c.destroying_ ? static_cast<T*>(&c) : nullptr;
        } else {
            T* t = dynamic_cast<T*>(&c);
            return t && !c.destroying_ ? t : nullptr;
        }
    }
    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void RefreshActiveInHierarchy();
    // Calls visit(object) depth first; visit returns false to stop.
    template <class F> bool VisitHierarchy(bool includeInactive, F&& visit) const;
    int ChildCount() const;
    GameObject& ChildAt(int index) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // the transform first
    std::size_t sceneIndex_ = 0;
};

} // namespace eng

namespace eng {
template <class F> bool GameObject::VisitHierarchy(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (int i = 0, n = ChildCount(); i < n; ++i) {
        if (!ChildAt(i).VisitHierarchy(includeInactive, visit)) return false;
    }
    return true;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
} // namespace eng

#include "platform/scene/Transform.h"
