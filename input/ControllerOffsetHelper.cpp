/*
 * Corrects the local pose of a controller object once the controller's model is known. A routine
 * begun in Start polls the input bridge for the name, then the offset table is filled, searched by
 * name prefix, and the matching record's values for this hand are added to the transform.
 */
#include "input/ControllerOffsetHelper.h"

#include "input/InputBridge.h"
#include "platform/core/Strings.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void ControllerOffsetHelper::Start() { StartRoutine(WaitForController()); }

eng::Routine ControllerOffsetHelper::WaitForController() {
    // Asked once per frame, for as long as it takes: the right controller's name serves both hands.
    while (thisControllerModel.empty()) {
        // The bridge may not exist yet, or may still give an empty name; either way the loop tries
        // again next frame.
        if (InputBridge* bridge = InputBridge::Instance()) thisControllerModel = bridge->GetControllerName();
        co_await eng::EndOfFrame();
    }
    OnControllerFound();
}

// Adds to the current local pose, so every call shifts it again: a second call would turn a tilt
// of 40 degrees into 80.
void ControllerOffsetHelper::OnControllerFound() {
    // Fills the table before the search, replacing whatever it held.
    DefineControllerOffsets();
    thisOffset = GetControllerOffset(thisControllerModel);
    // An unlisted controller keeps the pose it had.
    if (!thisOffset) return;
    eng::Transform& t = GetTransform();
    switch (ControllerHand) {
    // The Orvo:: qualifier is needed because the member ControllerHand hides the enum of the same
    // name.
    case Orvo::ControllerHand::Right:
        t.SetLocalPosition(t.GetLocalPosition() + thisOffset->RightControllerPositionOffset);
        t.SetLocalEulerAngles(t.GetLocalEulerAngles() + thisOffset->RightControlleRotationOffset);
        break;
    case Orvo::ControllerHand::Left:
        t.SetLocalPosition(t.GetLocalPosition() + thisOffset->LeftControllerPositionOffset);
        t.SetLocalEulerAngles(t.GetLocalEulerAngles() + thisOffset->LeftControllerRotationOffset);
        break;
    case Orvo::ControllerHand::None: break;
    }
}

// The first record whose name begins the controller's name wins, so a longer prefix takes effect
// only if it stands ahead of a shorter one that it starts with. The two OpenVR records share the
// same values, so their order does not change the result.
std::optional<ControllerOffset> ControllerOffsetHelper::GetControllerOffset(const std::string& controllerName) {
    for (const ControllerOffset& offset : ControllerOffsets) {
        if (eng::Strings::StartsWith(controllerName, offset.ControllerName)) return offset;
    }
    return std::nullopt;
}

void ControllerOffsetHelper::DefineControllerOffsets() {
    // The hands differ only in the sign of x, 7.5 mm to either side, and share one tilt.
    const eng::Vec3 openVRLeft{0.0075f, -0.005f, -0.0525f};
    const eng::Vec3 openVRRight{-0.0075f, -0.005f, -0.0525f};
    const eng::Vec3 openVRTilt{40.0f, 0.0f, 0.0f};
    ControllerOffsets = {
        {"Oculus Touch Controller", {}, {}, {}, {}},
        {"OpenVR Controller", openVRLeft, openVRRight, openVRTilt, openVRTilt},
        {"OpenVR Controller(Oculus Quest", openVRLeft, openVRRight, openVRTilt, openVRTilt},
    };
}

// thisOffset is shown as the matched record's name, or as an empty string when nothing matched.
void ControllerOffsetHelper::Reflect(eng::TypeBuilder<ControllerOffsetHelper>& t) {
    t.Field("ControllerHand", &ControllerOffsetHelper::ControllerHand)
        .State("thisControllerModel", &ControllerOffsetHelper::thisControllerModel)
        .Property("thisOffset",
                  [](const ControllerOffsetHelper& h) { return h.thisOffset ? h.thisOffset->ControllerName : std::string(); })
        .State("ControllerOffsets", &ControllerOffsetHelper::ControllerOffsets)
        .Method("OnControllerFound", &ControllerOffsetHelper::OnControllerFound)
        .Method("DefineControllerOffsets", &ControllerOffsetHelper::DefineControllerOffsets);
}

} // namespace Orvo
