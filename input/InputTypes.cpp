/*
 * Gives the input enumerations and components the text names by which scene files refer to them.
 * It is one straight run of registry calls that keeps no state of its own; each enumeration is
 * passed as a list pairing a name with its value, and each component as a type with its name.
 */
#include "input/InputTypes.h"

#include "input/ControllerModel.h"
#include "input/ControllerOffsetHelper.h"
#include "input/InputBridge.h"
#include "input/LookCamera.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

// The names are separate string literals, so renaming a C++ enumerator or class leaves the scene
// name as it was, while editing a string changes what scene files must say.
void RegisterInputTypes(eng::TypeRegistry& registry) {
    registry.RegisterEnum<ControllerHand>(
        "ControllerHand", {{"Left", ControllerHand::Left}, {"Right", ControllerHand::Right}, {"None", ControllerHand::None}});
    registry.RegisterEnum<XRInputSource>("XRInputSource", {{"XRInput", XRInputSource::XRInput},
                                                           {"OVRInput", XRInputSource::OVRInput},
                                                           {"SteamVR", XRInputSource::SteamVR}});
    // This list is not checked against the enumeration. A binding added before BackButtonDown
    // fails to build until InputFieldTable has a row for it, but nothing reports that its name is
    // lacking here.
    registry.RegisterEnum<ControllerBinding>(
        "ControllerBinding",
        {{"None", ControllerBinding::None},
         {"AButton", ControllerBinding::AButton},
         {"AButtonDown", ControllerBinding::AButtonDown},
         {"BButton", ControllerBinding::BButton},
         {"BButtonDown", ControllerBinding::BButtonDown},
         {"XButton", ControllerBinding::XButton},
         {"XButtonDown", ControllerBinding::XButtonDown},
         {"YButton", ControllerBinding::YButton},
         {"YButtonDown", ControllerBinding::YButtonDown},
         {"LeftTrigger", ControllerBinding::LeftTrigger},
         {"LeftTriggerDown", ControllerBinding::LeftTriggerDown},
         {"LeftGrip", ControllerBinding::LeftGrip},
         {"LeftGripDown", ControllerBinding::LeftGripDown},
         {"LeftThumbstick", ControllerBinding::LeftThumbstick},
         {"LeftThumbstickDown", ControllerBinding::LeftThumbstickDown},
         {"RightTrigger", ControllerBinding::RightTrigger},
         {"RightTriggerDown", ControllerBinding::RightTriggerDown},
         {"RightGrip", ControllerBinding::RightGrip},
         {"RightGripDown", ControllerBinding::RightGripDown},
         {"RightThumbstick", ControllerBinding::RightThumbstick},
         {"RightThumbstickDown", ControllerBinding::RightThumbstickDown},
         {"StartButton", ControllerBinding::StartButton},
         {"StartButtonDown", ControllerBinding::StartButtonDown},
         {"BackButton", ControllerBinding::BackButton},
         {"BackButtonDown", ControllerBinding::BackButtonDown}});
    // The stick names have a capital S in "ThumbStick", whereas the bridge's fields are spelled
    // LeftThumbstickAxis and RightThumbstickAxis. The two spellings are not interchangeable as
    // text.
    registry.RegisterEnum<InputAxis>("InputAxis", {{"None", InputAxis::None},
                                                   {"LeftThumbStickAxis", InputAxis::LeftThumbStickAxis},
                                                   {"LeftTouchPadAxis", InputAxis::LeftTouchPadAxis},
                                                   {"RightThumbStickAxis", InputAxis::RightThumbStickAxis},
                                                   {"RightTouchPadAxis", InputAxis::RightTouchPadAxis}});
    registry.RegisterEnum<SDKProvider>("SDKProvider", {{"Unknown", SDKProvider::Unknown},
                                                       {"OculusSDK", SDKProvider::OculusSDK},
                                                       {"OpenVR", SDKProvider::OpenVR}});
    // None and Unknown are separate values with separate names; None is also what the bridge's
    // ConnectedControllerType starts as.
    registry.RegisterEnum<ControllerType>("ControllerType", {{"None", ControllerType::None},
                                                             {"Unknown", ControllerType::Unknown},
                                                             {"OculusTouch", ControllerType::OculusTouch},
                                                             {"Wand", ControllerType::Wand},
                                                             {"Knuckles", ControllerType::Knuckles}});
    registry.Register<InputBridge>("InputBridge");
    registry.Register<ControllerOffsetHelper>("ControllerOffsetHelper");
    registry.Register<ControllerModel>("ControllerModel");
    // LookCamera is declared outside the Orvo namespace, unlike InputBridge; the unqualified name
    // still resolves here because look-up continues into the global namespace.
    registry.Register<LookCamera>("LookCamera");
}

} // namespace Orvo
