/*
 * Ties each component class of the hands to the name it is registered under. The full headers are
 * included because Register is instantiated with the classes themselves.
 */
#include "hands/HandsTypes.h"

#include "hands/CharacterIK.h"
#include "hands/HandCollision.h"
#include "hands/HandController.h"
#include "hands/HandModelSelector.h"
#include "hands/HandPhysics.h"
#include "hands/HandPoseDefinitions.h"
#include "hands/HandPoseDisplay.h"
#include "hands/HandRepresentationHelper.h"
#include "hands/HandTracking.h"
#include "hands/IKDummy.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

// The names are separate string literals, so renaming a class in C++ leaves its registered name
// alone. Changing a string breaks the match with scene files that use the old one.
void RegisterHandsTypes(eng::TypeRegistry& registry) {
    registry.Register<HandController>("HandController");
    registry.Register<HandPoseDefinitions>("HandPoseDefinitions");
    registry.Register<HandPoseDisplay>("HandPoseDisplay");
    registry.Register<HandTracking>("HandTracking");
    registry.Register<HandModelSelector>("HandModelSelector");
    registry.Register<HandRepresentationHelper>("HandRepresentationHelper");
    registry.Register<CharacterIK>("CharacterIK");
    registry.Register<IKDummy>("IKDummy");
    registry.Register<HandPhysics>("HandPhysics");
    registry.Register<HandCollision>("HandCollision");
}

} // namespace Orvo
