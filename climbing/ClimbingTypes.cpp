#include "climbing/ClimbingTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "climbing/Climbable.h"
#include "climbing/ClimberList.h"

namespace Orvo {

void RegisterClimbingTypes(eng::TypeRegistry& registry) {
    registry.Register<Climbable>("Climbable");
    PlayerClimbing::SetMaker(&ClimberList::Create);
}

} // namespace Orvo
