/*
 * Turns a component's flags and its object's active state into Awake, OnEnable and OnDisable
 * calls. SetEnabled and the object's activation changes end in RefreshEnabledState, which compares
 * the wanted state with the one last delivered, so a repeated call delivers nothing. Routines are
 * passed on to the scene.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"

namespace eng {

Component::Component() : class_(&ComponentClass::Of<Component>()) {}
Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
Scene& Component::GetScene() const { return gameObject_->GetScene(); }
const Clock& Component::GetClock() const { return gameObject_->GetScene().GetClock(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || isTransform_) return;
    GetScene().MarkHierarchyChanged();
    enabled_ = enabled;
    RefreshEnabledState();
}

void Component::RefreshEnabledState() {
    if (isTransform_ || !gameObject_) return;
    Scene& scene = GetScene();
    if (scene.IsConstructing()) return;  // the construction scope awakens everything when it closes
    bool active = gameObject_->GetActiveInHierarchy() && !destroying_;
    if (active && !awoken_) {
        // Set before the call, so a refresh from inside Awake cannot run it again.
        awoken_ = true;
        Awake();
        if (destroying_) return;
    }
    // Reads enabled_ after Awake: a component that disables itself there gets no OnEnable.
    bool want = active && enabled_ && awoken_;
    if (want == enabledDelivered_) return;
    enabledDelivered_ = want;
    if (want) {
        OnEnable();
        if (!started_ && !destroying_) scene.QueueStart(*this);
    } else {
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetScene().GetRoutines().Start(this, std::move(routine)); }

void Component::StopRoutine(const RoutineHandle& handle) { GetScene().GetRoutines().Stop(handle); }

void Component::StopAllRoutines() { GetScene().GetRoutines().StopAllOf(this); }

} // namespace eng
