/*
 * Keeps an object's components, its transform and its active state in step with the scene. Added
 * components are bound to the object, registered with the scene and then brought to their enabled
 * state, while a new transform takes over the old one's place in the hierarchy. Activation changes
 * run down the tree and reach components through RefreshEnabledState.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/NewComponent.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

// The first transform skips Attach, so it is neither registered nor awakened; it takes slot 0,
// which ReplaceTransform later overwrites.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->MadeAs<Transform>();
    transform->gameObject_ = this;
    transform->isTransform_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition, the transform last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must lie in 0..31");
    layer_ = layer;
}

int GameObject::ChildCount() const { return transform_->GetChildCount(); }
GameObject& GameObject::ChildAt(int index) const { return transform_->GetChild(index)->GetGameObject(); }

GameObject* GameObject::GetParentObject() const {
    Transform* parent = transform_->GetParent();
    return parent ? &parent->GetGameObject() : nullptr;
}

std::string GameObject::GetPath() const {
    const GameObject* parent = GetParentObject();
    return parent ? parent->GetPath() + "/" + name_ : name_;
}

Component& GameObject::AddComponent(NewComponent made) {
    // Read before Release, which empties `made` and would leave GetPhases returning the empty set.
    const FramePhases phases = made.GetPhases();
    std::unique_ptr<Component> component = made.Release();
    Component& ref = *component;
    if (auto* transform = ComponentCast<Transform>(component.get())) {
        if (!phases.IsEmpty()) throw std::logic_error("a transform takes part in no frame phase");
        component.release();
        ReplaceTransform(std::unique_ptr<Transform>(transform));
    } else {
        Attach(std::move(component));
    }
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->MarkHierarchyChanged();
    scene_->Register(c);
    // Comes last because Awake and OnEnable may run inside it, and they need the owner set and the
    // component listed. While the scene is constructing, it does nothing yet.
    c.RefreshEnabledState();
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform& old = *transform_;
    Transform& fresh = *replacement;
    scene_->MarkHierarchyChanged();
    fresh.gameObject_ = this;
    fresh.isTransform_ = true;
    fresh.localPosition_ = old.localPosition_;
    fresh.localRotation_ = old.localRotation_;
    fresh.localScale_ = old.localScale_;
    fresh.parent_ = old.parent_;
    fresh.children_ = std::move(old.children_);
    for (Transform* child : fresh.children_) child->parent_ = &fresh;
    // Searched from the back: a transform is usually replaced right after its object was made last.
    auto replaceIn = [&](std::vector<Transform*>& list) {
        auto it = std::find(list.rbegin(), list.rend(), &old);
        // Overwritten in place, so the object keeps its position among its siblings or the roots.
        if (it != list.rend()) *it = &fresh;
    };
    if (fresh.parent_) {
        replaceIn(fresh.parent_->children_);
    } else {
        replaceIn(scene_->roots_);
    }
    old.parent_ = nullptr;
    transform_ = &fresh;
    // Destroys the old transform, so the parent, the children and transform_ must already point to
    // the new one.
    components_.front() = std::move(replacement);
    fresh.MarkWorldDirty();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    scene_->MarkHierarchyChanged();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    GameObject* parent = GetParentObject();
    // Needs the parent's flag to be current, hence parents are refreshed before children. Under an
    // inactive parent, SetActive(true) gives true && false: nothing changes and the walk stops
    // here.
    bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the children depend only on this object's state
    activeInHierarchy_ = now;
    // Index loop: a lifecycle call may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Routines stop even for a component that was already disabled, for which the refresh
        // below delivers no OnDisable.
        if (!now) scene_->GetRoutines().StopAllOf(&c);
        c.RefreshEnabledState();
    }
    for (int i = 0; i < ChildCount(); ++i) ChildAt(i).RefreshActiveInHierarchy();
}

} // namespace eng
