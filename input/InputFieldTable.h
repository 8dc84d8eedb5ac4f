#pragma once
// The input bridge's named inputs, in one table: for each published field, the hand and control it
// shows and which reading of it, and the binding or axis that names it. The bridge publishes its
// fields, answers bindings and registers its state from it, and every other reader that needs to
// know where a binding comes from (the VR UI module's press) asks it too.

#include "input/ControllerBinding.h"
#include "input/ControllerHand.h"
#include "input/HandInput.h"
#include "input/InputAxis.h"

#include <span>

namespace Orvo {

class InputBridge;

// Which reading of a control a field shows.
enum class ControlReading {
    Value,         // the pull itself (a float field)
    Pressed,
    JustPressed,
    JustReleased,
    AtRest,        // the value is exactly 0
};

// A float or boolean field of the bridge. A Value field names a pull, and its binding holds while
// the pull is strictly above the bridge's press threshold; any other field's binding is the field.
struct InputField {
    const char* Name;
    ControllerHand Hand;
    ControlState HandInput::*Control;
    ControlReading Reading;
    ControllerBinding Binding;
    float InputBridge::*Pull;  // a Value field
    bool InputBridge::*Flag;   // any other field
};

// A 2D field of the bridge.
struct AxisField {
    const char* Name;
    ControllerHand Hand;
    eng::Vec2 HandInput::*Axis;
    InputAxis Binding;
    eng::Vec2 InputBridge::*Field;
};

class InputFieldTable {
public:
    static std::span<const InputField> Fields();
    static std::span<const AxisField> Axes();
    // The field a binding or an axis names; null for None and unknown values.
    static const InputField* Find(ControllerBinding binding);
    static const AxisField* Find(InputAxis axis);
    // Writes every field of the bridge from the two hands' states.
    static void Publish(InputBridge& bridge, const HandInput& left, const HandInput& right);
};

} // namespace Orvo
