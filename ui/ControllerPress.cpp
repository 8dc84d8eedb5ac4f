/*
 * Decides whether a list of controller bindings counts as pressed, with a lower pull threshold
 * once the press has begun, and watches the control that began it.
 */
#include "ui/ControllerPress.h"

#include "input/InputBridge.h"
#include "input/InputFieldTable.h"

namespace Orvo {
namespace {

// During a press a pull of 0.15 still holds, being above ReleasePull. A binding without a pull
// field falls through to the bridge's own value in both phases.
bool BindingHolds(const InputBridge& bridge, ControllerBinding binding, bool pressed) {
    if (pressed) {
        if (const InputField* field = InputFieldTable::Find(binding); field && field->Pull) {
            return bridge.*field->Pull > ControllerPress::ReleasePull;
        }
    }
    return bridge.GetControllerBindingValue(binding);
}

bool Reported(const InputBridge& bridge, const InputField& field) { return (bridge.GetHand(field.Hand).*field.Control).Reported; }

} // namespace

bool ControllerPress::Holds(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings, bool pressed) {
    for (ControllerBinding binding : bindings) {
        if (BindingHolds(bridge, binding, pressed)) return true;
    }
    return false;
}

void ControllerPress::Begin(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings) {
    End();
    for (ControllerBinding binding : bindings) {
        if (!BindingHolds(bridge, binding, false)) continue;
        const InputField* field = InputFieldTable::Find(binding);
        if (field && Reported(bridge, *field)) watched_ = field;
        // The search stops at the first binding that holds even when no controller reports it;
        // watched_ then stays null and IsLost answers false.
        return;
    }
}

bool ControllerPress::IsLost(const InputBridge& bridge) const { return watched_ && !Reported(bridge, *watched_); }

} // namespace Orvo
