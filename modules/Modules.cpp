/*
 * Passes one registry through every library's registration function: the engine's first, then the
 * Orvo framework's, then the remote-command client's. It keeps nothing of its own; all it decides
 * is which libraries take part and in what order.
 */
#include "modules/Modules.h"

#include "client/ClientTypes.h"
#include "controls/ControlTypes.h"
#include "emulator/EmulatorTypes.h"
#include "grab/GrabTypes.h"
#include "hands/HandsTypes.h"
#include "input/InputTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/desktop/DesktopTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "platform/xr/XRTypes.h"
#include "player/PlayerTypes.h"
#include "props/PropTypes.h"
#include "climbing/ClimbingTypes.h"
#include "gadgets/GadgetTypes.h"
#include "scene/SceneUtilityTypes.h"
#include "scene/grab/GrabSceneUtilityTypes.h"
#include "ui/VRUITypes.h"

// The order of the calls is the rule to keep. A library added here goes after the libraries whose
// types its own types derive from, and one left out leaves its type names unknown to every binary
// that registers through this function.
void RegisterModules(eng::TypeRegistry& registry) {
    // The engine's facilities.
    eng::RegisterRenderTypes(registry);
    eng::RegisterAnimTypes(registry);
    eng::RegisterUiTypes(registry);
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterXRTypes(registry);
    eng::RegisterDesktopTypes(registry);
    eng::RegisterAudioTypes(registry);
    // The Orvo framework.
    Orvo::RegisterInputTypes(registry);
    Orvo::RegisterPlayerTypes(registry);
    Orvo::RegisterGrabTypes(registry);
    Orvo::RegisterClimbingTypes(registry);
    Orvo::RegisterGadgetTypes(registry);
    Orvo::RegisterHandsTypes(registry);
    Orvo::RegisterEmulatorTypes(registry);
    Orvo::RegisterVRUITypes(registry);
    Orvo::RegisterSceneUtilityTypes(registry);
    Orvo::RegisterGrabSceneUtilityTypes(registry);
    Orvo::RegisterControlTypes(registry);
    Orvo::RegisterPropTypes(registry);
    // The remote-command client.
    RegisterClientTypes(registry);
}
