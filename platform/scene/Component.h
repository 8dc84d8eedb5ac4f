#pragma once
// A behaviour attached to a GameObject. The engine calls the lifecycle operations below; a class
// overrides the ones it needs (overrides are public). Which per-frame operations a component takes
// part in is fixed when it is made, from what its class overrides (FramePhasesOf): one it does not
// override costs nothing, and calling an inherited Base::Update() from an override is ordinary C++.
// Its class's identity (ComponentClass) and update band (UpdateBand.h) are fixed then too.

#include "platform/scene/Clock.h"
#include "platform/scene/ComponentClass.h"
#include "platform/scene/FramePhases.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "platform/scene/UpdateBand.h"

#include <array>
#include <type_traits>
#include <vector>

namespace eng {

class Collider;
class GameObject;
class Scene;
class Transform;
struct Collision;
// Components describe their settings to the reflection layer through a static Reflect(TypeBuilder<T>&).
template <class T> class TypeBuilder;

class Component : public Object {
public:
    Component();
    ~Component() override;

    // The class it was made as (Component until it is handed to an object).
    const ComponentClass& GetClass() const { return *class_; }

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const Clock& GetClock() const;

    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const { return enabledDelivered_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Starts a routine owned by this component; it runs at once up to its first await.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle, in the order the engine calls it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object's transform got a new parent (or one of its ancestors did).
    virtual void OnTransformParentChanged() {}

    // Physics notifications, delivered in the fixed step (see platform/physics).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // A joint on this object broke under `breakForce` (N) and is being removed.
    virtual void OnJointBreak(float /*breakForce*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class PhaseList;
    friend class NewComponent;

    void RefreshEnabledState();  // delivers Awake / OnEnable / OnDisable as the state requires
    // Records what is fixed by its class T, which must be the class it was made as.
    template <class T> void MadeAs();

    // Packed (the flags as bits) so that a derived class's first member fits in the padding at the
    // end: small components stay small, which the frame loop's pass over them feels.
    GameObject* gameObject_ = nullptr;
    const ComponentClass* class_;  // set by the one who made it, as are the phases and the band
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool enabledDelivered_ : 1 = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroying_ : 1 = false;
    bool isTransform_ : 1 = false;
    FramePhases phases_;
    UpdateBand band_ = UpdateBand::Default;
    int startQueueIndex_ = -1;  // place in the scene's start queue while waiting for Start
    std::array<int, FramePhaseCount> phaseIndex_{-1, -1, -1};
};

// The phases of class T: those whose operation T or one of its bases below Component overrides.
// Taking the address of an operation T inherits names the class that declares it, so the type of
// &T::Update is void (Component::*)() exactly when nothing between overrides it.
template <class T> constexpr FramePhases FramePhasesOf() {
    static_assert(std::is_base_of_v<Component, T>);
    using Operation = void (Component::*)();
    return FramePhases()
        .With(FramePhase::Update, !std::is_same_v<decltype(&T::Update), Operation>)
        .With(FramePhase::FixedUpdate, !std::is_same_v<decltype(&T::FixedUpdate), Operation>)
        .With(FramePhase::LateUpdate, !std::is_same_v<decltype(&T::LateUpdate), Operation>);
}

template <class T> void Component::MadeAs() {
    class_ = &ComponentClass::Of<T>();
    phases_ = FramePhasesOf<T>();
    band_ = UpdateBandOf<T>();
}

// `component` as a T when its class is T or derives from it, else nullptr: the class-identity
// counterpart of dynamic_cast for component classes.
template <class T> T* ComponentCast(Component* component) {
    return component && component->GetClass().IsA(ComponentClass::Of<T>()) ? static_cast<T*>(component) : nullptr;
}
template <class T> const T* ComponentCast(const Component* component) {
    return component && component->GetClass().IsA(ComponentClass::Of<T>()) ? static_cast<const T*>(component) : nullptr;
}

} // namespace eng

// Component's templates need GameObject; it defines them.
#include "platform/scene/GameObject.h"
