#pragma once
// One pointer's state as the UI event system sees it, and what a UI ray cast hit.

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace eng {

struct RaycastResult {
    Ref<eng::GameObject> GameObject;
    float Distance = 0.0f;        // from the event camera; 0 when nothing was hit
    Vec3 WorldPosition;
    Vec3 WorldNormal;
    Vec2 ScreenPosition;

    bool IsValid() const { return static_cast<bool>(GameObject); }
};

struct PointerEventData {
    Vec2 Position;                          // screen position of the pointer, pixels
    RaycastResult PointerCurrentRaycast;    // what lies under the pointer now
    RaycastResult PointerPressRaycast;      // what lay under it when it was pressed
    Ref<eng::GameObject> PointerPress;      // the object that received pointer-down
    Ref<eng::GameObject> PointerDrag;       // the object being dragged
    Ref<eng::GameObject> PointerEnter;      // the object the pointer is over
    std::vector<Ref<eng::GameObject>> Hovered;  // every object the pointer is inside, innermost first
};

} // namespace eng
