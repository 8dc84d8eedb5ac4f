/*
 * Maps the controls of two hand states to the bridge's public fields through constant tables built
 * at compile time. Publishing walks the tables one way, copying a reading of a control into each
 * field; the look-ups go the other way, from a binding or axis value to its row. Rows hold member
 * pointers rather than values, so the same table serves any bridge and nothing here keeps state
 * between calls. A compile-time check ties the table to the binding enumeration.
 */
#include "input/InputFieldTable.h"

#include "input/InputBridge.h"

#include <array>
#include <utility>

namespace Orvo {
namespace {

using B = ControllerBinding;
using H = HandInput;
using R = ControlReading;
constexpr ControllerHand L = ControllerHand::Left;
// Spelled Rt because R already names the reading alias above.
constexpr ControllerHand Rt = ControllerHand::Right;

// Builds a row for a float field. Its Flag pointer is null, so code walking the table must look at
// Reading before using either pointer.
constexpr InputField Pull(const char* name, ControllerHand hand, ControlState H::*control, float InputBridge::*field,
                          B binding) {
    return {name, hand, control, R::Value, binding, field, nullptr};
}

// Builds a row for a boolean field, with a null Pull pointer. Leaving the binding out gives None:
// the field is still published but no binding leads to it, as with LeftTriggerNear.
constexpr InputField Flag(const char* name, ControllerHand hand, ControlState H::*control, R reading,
                          bool InputBridge::*field, B binding = B::None) {
    return {name, hand, control, reading, binding, nullptr, field};
}

// The size is written out and must follow the rows: too many fail to compile, while too few leave
// empty rows with null member pointers. The same control serves both hands under different names:
// PrimaryButton is A on the right and X on the left, MenuButton is Start on the right and Back on
// the left. A trigger's Up field is a level (AtRest), unlike the Up fields of buttons and sticks,
// which are edges.
constexpr std::array<InputField, 36> FieldRows{{
    Pull("LeftGrip", L, &H::Grip, &InputBridge::LeftGrip, B::LeftGrip),
    Flag("LeftGripDown", L, &H::Grip, R::JustPressed, &InputBridge::LeftGripDown, B::LeftGripDown),
    Pull("RightGrip", Rt, &H::Grip, &InputBridge::RightGrip, B::RightGrip),
    Flag("RightGripDown", Rt, &H::Grip, R::JustPressed, &InputBridge::RightGripDown, B::RightGripDown),
    Pull("LeftTrigger", L, &H::Trigger, &InputBridge::LeftTrigger, B::LeftTrigger),
    Flag("LeftTriggerNear", L, &H::TriggerTouch, R::Pressed, &InputBridge::LeftTriggerNear),
    Flag("LeftTriggerUp", L, &H::Trigger, R::AtRest, &InputBridge::LeftTriggerUp),
    Flag("LeftTriggerDown", L, &H::Trigger, R::JustPressed, &InputBridge::LeftTriggerDown, B::LeftTriggerDown),
    Pull("RightTrigger", Rt, &H::Trigger, &InputBridge::RightTrigger, B::RightTrigger),
    Flag("RightTriggerUp", Rt, &H::Trigger, R::AtRest, &InputBridge::RightTriggerUp),
    Flag("RightTriggerDown", Rt, &H::Trigger, R::JustPressed, &InputBridge::RightTriggerDown, B::RightTriggerDown),
    Flag("RightTriggerNear", Rt, &H::TriggerTouch, R::Pressed, &InputBridge::RightTriggerNear),
    Flag("LeftThumbNear", L, &H::ThumbTouch, R::Pressed, &InputBridge::LeftThumbNear),
    Flag("RightThumbNear", Rt, &H::ThumbTouch, R::Pressed, &InputBridge::RightThumbNear),
    Flag("LeftThumbstickDown", L, &H::StickClick, R::JustPressed, &InputBridge::LeftThumbstickDown, B::LeftThumbstickDown),
    Flag("LeftThumbstickUp", L, &H::StickClick, R::JustReleased, &InputBridge::LeftThumbstickUp),
    Flag("RightThumbstickDown", Rt, &H::StickClick, R::JustPressed, &InputBridge::RightThumbstickDown, B::RightThumbstickDown),
    Flag("RightThumbstickUp", Rt, &H::StickClick, R::JustReleased, &InputBridge::RightThumbstickUp),
    Flag("LeftThumbstick", L, &H::StickClick, R::Pressed, &InputBridge::LeftThumbstick, B::LeftThumbstick),
    Flag("RightThumbstick", Rt, &H::StickClick, R::Pressed, &InputBridge::RightThumbstick, B::RightThumbstick),
    Flag("AButton", Rt, &H::PrimaryButton, R::Pressed, &InputBridge::AButton, B::AButton),
    Flag("AButtonDown", Rt, &H::PrimaryButton, R::JustPressed, &InputBridge::AButtonDown, B::AButtonDown),
    Flag("AButtonUp", Rt, &H::PrimaryButton, R::JustReleased, &InputBridge::AButtonUp),
    Flag("BButton", Rt, &H::SecondaryButton, R::Pressed, &InputBridge::BButton, B::BButton),
    Flag("BButtonDown", Rt, &H::SecondaryButton, R::JustPressed, &InputBridge::BButtonDown, B::BButtonDown),
    Flag("BButtonUp", Rt, &H::SecondaryButton, R::JustReleased, &InputBridge::BButtonUp),
    Flag("XButton", L, &H::PrimaryButton, R::Pressed, &InputBridge::XButton, B::XButton),
    Flag("XButtonDown", L, &H::PrimaryButton, R::JustPressed, &InputBridge::XButtonDown, B::XButtonDown),
    Flag("XButtonUp", L, &H::PrimaryButton, R::JustReleased, &InputBridge::XButtonUp),
    Flag("YButton", L, &H::SecondaryButton, R::Pressed, &InputBridge::YButton, B::YButton),
    Flag("YButtonDown", L, &H::SecondaryButton, R::JustPressed, &InputBridge::YButtonDown, B::YButtonDown),
    Flag("YButtonUp", L, &H::SecondaryButton, R::JustReleased, &InputBridge::YButtonUp),
    Flag("StartButton", Rt, &H::MenuButton, R::Pressed, &InputBridge::StartButton, B::StartButton),
    Flag("StartButtonDown", Rt, &H::MenuButton, R::JustPressed, &InputBridge::StartButtonDown, B::StartButtonDown),
    Flag("BackButton", L, &H::MenuButton, R::Pressed, &InputBridge::BackButton, B::BackButton),
    Flag("BackButtonDown", L, &H::MenuButton, R::JustPressed, &InputBridge::BackButtonDown, B::BackButtonDown),
}};

constexpr std::array<AxisField, 4> AxisRows{{
    {"LeftThumbstickAxis", L, &H::Stick, InputAxis::LeftThumbStickAxis, &InputBridge::LeftThumbstickAxis},
    {"RightThumbstickAxis", Rt, &H::Stick, InputAxis::RightThumbStickAxis, &InputBridge::RightThumbstickAxis},
    {"LeftTouchPadAxis", L, &H::TouchPad, InputAxis::LeftTouchPadAxis, &InputBridge::LeftTouchPadAxis},
    {"RightTouchPadAxis", Rt, &H::TouchPad, InputAxis::RightTouchPadAxis, &InputBridge::RightTouchPadAxis},
}};

// Relies on BackButtonDown having the highest value of the enumeration. A binding added after it
// would be left out of the index unless this line changes too.
constexpr std::size_t BindingCount = static_cast<std::size_t>(B::BackButtonDown) + 1;

// Each binding's row, indexed by the binding's value.
constexpr std::array<const InputField*, BindingCount> IndexBindings() {
    std::array<const InputField*, BindingCount> index{};
    // If two rows name the same binding, the later one wins without an error. A row whose binding
    // lies beyond the index stops the build, since this runs as a constant expression.
    for (const InputField& field : FieldRows) {
        if (field.Binding != B::None) index[static_cast<std::size_t>(field.Binding)] = &field;
    }
    return index;
}
constexpr std::array<const InputField*, BindingCount> BindingRows = IndexBindings();

constexpr bool EveryBindingHasAField() {
    // Starts at 1 because slot 0 belongs to None, which stays null. A gap in the enumeration's
    // values would also fail here, as its slot has no row.
    for (std::size_t i = 1; i < BindingCount; ++i) {
        if (!BindingRows[i]) return false;
    }
    return true;
}
static_assert(EveryBindingHasAField(), "every controller binding names a field of the table");

// One row written: unrolled over the table, so each becomes a plain copy from a hand's state.
template <std::size_t Row>
void PublishRow(InputBridge& bridge, const HandInput& left, const HandInput& right) {
    // Being constexpr, the row lets the branches below be settled at compile time, so only the
    // pointer that is set for this kind of row gets used.
    constexpr InputField field = FieldRows[Row];
    // Any hand other than Left reads the right state.
    const ControlState& control = (field.Hand == ControllerHand::Left ? left : right).*field.Control;
    if constexpr (field.Reading == R::Value) {
        bridge.*field.Pull = control.Value;
    } else if constexpr (field.Reading == R::Pressed) {
        bridge.*field.Flag = control.Pressed;
    } else if constexpr (field.Reading == R::JustPressed) {
        bridge.*field.Flag = control.JustPressed;
    } else if constexpr (field.Reading == R::JustReleased) {
        bridge.*field.Flag = control.JustReleased;
    } else {
        // An exact comparison with no tolerance: a trigger value of 0 gives true, 0.01 gives
        // false. A lightly pulled trigger can therefore have both its Up and Down fields false.
        bridge.*field.Flag = control.Value == 0.0f;
    }
}

// The comma fold runs the rows in table order.
template <std::size_t... Rows>
void PublishRows(InputBridge& bridge, const HandInput& left, const HandInput& right, std::index_sequence<Rows...>) {
    (PublishRow<Rows>(bridge, left, right), ...);
}

} // namespace

// The span views constant static storage, so it and pointers to its rows stay valid for the whole
// run.
std::span<const InputField> InputFieldTable::Fields() { return FieldRows; }

std::span<const AxisField> InputFieldTable::Axes() { return AxisRows; }

// Costs one array access. The conversion to an unsigned type turns a negative value into a huge
// index, so the single upper bound check rejects stray values on both sides.
const InputField* InputFieldTable::Find(ControllerBinding binding) {
    const auto index = static_cast<std::size_t>(binding);
    return index < BindingCount ? BindingRows[index] : nullptr;
}

// A plain search is enough for so few rows. None matches no row and falls through to null.
const AxisField* InputFieldTable::Find(InputAxis axis) {
    for (const AxisField& row : AxisRows) {
        if (row.Binding == axis) return &row;
    }
    return nullptr;
}

// Overwrites every field in the tables, changed or not, so a value put there by other code lasts
// only until the next call. Settings such as the dead zones have no row and are left alone.
void InputFieldTable::Publish(InputBridge& bridge, const HandInput& left, const HandInput& right) {
    PublishRows(bridge, left, right, std::make_index_sequence<FieldRows.size()>());
    for (const AxisField& axis : AxisRows) bridge.*axis.Field = (axis.Hand == ControllerHand::Left ? left : right).*axis.Axis;
}

} // namespace Orvo
