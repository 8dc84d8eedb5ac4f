/*
 * Ties the names used in scene files to the player rig's enums and components. One function fills
 * the registry it is handed and keeps nothing itself, so the types are known only once a caller
 * has run it, which has to happen before a scene that names them is read. A component added to the
 * rig needs its own line here.
 */
#include "player/PlayerTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "player/CharacterConstraint.h"
#include "player/CharacterYOffset.h"
#include "player/HeadCollisionFade.h"
#include "player/InvalidTeleportArea.h"
#include "player/LocomotionManager.h"
#include "player/MovingPlatform.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerRotation.h"
#include "player/PlayerScaler.h"
#include "player/PlayerTeleport.h"
#include "player/ScreenFader.h"
#include "player/SmoothLocomotion.h"
#include "player/TeleportDestination.h"
#include "player/TeleportPlayerOnEnter.h"
#include "player/TeleportRefusalLabel.h"
#include "player/TimeController.h"

namespace Orvo {

void RegisterPlayerTypes(eng::TypeRegistry& registry) {
    registry.RegisterEnum<LocomotionType>("LocomotionType", {{"Teleport", LocomotionType::Teleport},
                                                             {"SmoothLocomotion", LocomotionType::SmoothLocomotion},
                                                             {"None", LocomotionType::None}});
    // Nothing derives these names from the enum: a value added to RotationMechanic needs its pair
    // here too.
    registry.RegisterEnum<RotationMechanic>("RotationMechanic",
                                            {{"Snap", RotationMechanic::Snap}, {"Smooth", RotationMechanic::Smooth}});
    // The name is given apart from the C++ type, so a class can be renamed in code while scene
    // files keep working, as long as the string stays.
    registry.Register<OrvoPlayerController>("OrvoPlayerController");
    registry.Register<CharacterConstraint>("CharacterConstraint");
    registry.Register<CharacterYOffset>("CharacterYOffset");
    registry.Register<PlayerScaler>("PlayerScaler");
    registry.Register<MovingPlatform>("MovingPlatform");
    registry.Register<PlayerTeleport>("PlayerTeleport");
    registry.Register<SmoothLocomotion>("SmoothLocomotion");
    registry.Register<LocomotionManager>("LocomotionManager");
    registry.Register<PlayerRotation>("PlayerRotation");
    // PlayerTeleport's ControlType field is of this enum, so these are the names its scene value
    // can carry.
    registry.RegisterEnum<TeleportControls>("TeleportControls",
                                            {{"ThumbstickRotate", TeleportControls::ThumbstickRotate},
                                             {"ThumbstickDown", TeleportControls::ThumbstickDown},
                                             {"BButton", TeleportControls::BButton}});
    registry.Register<TeleportDestination>("TeleportDestination");
    registry.Register<InvalidTeleportArea>("InvalidTeleportArea");
    registry.Register<TeleportPlayerOnEnter>("TeleportPlayerOnEnter");
    registry.Register<TeleportRefusalLabel>("TeleportRefusalLabel");
    registry.Register<ScreenFader>("ScreenFader");
    registry.Register<HeadCollisionFade>("HeadCollisionFade");
    registry.Register<TimeController>("TimeController");
}

} // namespace Orvo
