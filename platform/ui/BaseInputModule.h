#pragma once
// Base of the event system's input modules: the part that turns a device into pointer events. The
// event system runs its module's Process once per frame in the update phase; a module's creation
// step is its Awake. The base supplies the standard hover handling and the first-result pick.

#include "platform/scene/Component.h"
#include "platform/ui/PointerEventData.h"

#include <vector>

namespace eng {

class EventSystem;

class BaseInputModule : public Component {
public:
    // The event system on this object, which runs this module; nullptr when there is none.
    EventSystem* GetEventSystem() const;

    // The per-frame step.
    virtual void Process() = 0;

protected:
    // The first valid result of a sorted ray cast, or an empty result (distance 0).
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);

    // Moves the pointer onto `newEnterTarget` (nullptr: onto nothing). The pointer is inside the
    // target and every object above it: exit goes to each hovered object it is no longer inside
    // (from the old target up to the common ancestor), then enter to each object it newly is
    // inside (from the new target up to that ancestor), innermost first. Updates the data's
    // PointerEnter and Hovered.
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);

    // Scratch list for ray-cast results, kept to avoid allocating every frame.
    std::vector<RaycastResult> RaycastResultCache;
};

} // namespace eng
