/*
 * Ties each control class to the name that scene files use for it. Nothing is registered until
 * RegisterControlTypes is called, so the call has to come before a scene that uses these names is
 * loaded from the registry.
 */
#include "controls/ControlTypes.h"

#include "controls/Button.h"
#include "controls/ConstrainLocalPosition.h"
#include "controls/DoorHelper.h"
#include "controls/DrawerSound.h"
#include "controls/HandleGFXHelper.h"
#include "controls/HandleHelper.h"
#include "controls/HingeHelper.h"
#include "controls/JointBreaker.h"
#include "controls/JointHelper.h"
#include "controls/JoystickControl.h"
#include "controls/Lever.h"
#include "controls/Slider.h"
#include "controls/ValueLabel.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

void RegisterControlTypes(eng::TypeRegistry& registry) {
    // The one entry whose name differs from its class. The strings are what scene files hold, so
    // changing one breaks the scenes that use it.
    registry.Register<Button>("PushButton");
    registry.Register<Lever>("Lever");
    registry.Register<Slider>("Slider");
    registry.Register<JoystickControl>("JoystickControl");
    registry.Register<DoorHelper>("DoorHelper");
    registry.Register<HandleHelper>("HandleHelper");
    registry.Register<HandleGFXHelper>("HandleGFXHelper");
    registry.Register<DrawerSound>("DrawerSound");
    registry.Register<HingeHelper>("HingeHelper");
    registry.Register<JointBreaker>("JointBreaker");
    registry.Register<JointHelper>("JointHelper");
    registry.Register<ConstrainLocalPosition>("ConstrainLocalPosition");
    registry.Register<ValueLabel>("ValueLabel");
}

} // namespace Orvo
