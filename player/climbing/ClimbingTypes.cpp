/*
 * Adds Climbable to the type registry and installs ClimberList::Create as the maker of
 * PlayerClimbing objects.
 */
#include "player/climbing/ClimbingTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "player/climbing/Climbable.h"
#include "player/climbing/ClimberList.h"

namespace Orvo {

void RegisterClimbingTypes(eng::TypeRegistry& registry) {
    registry.Register<Climbable>("Climbable");
    PlayerClimbing::SetMaker(&ClimberList::Create);
}

} // namespace Orvo
