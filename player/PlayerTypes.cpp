#include "player/PlayerTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void RegisterPlayerTypes(eng::TypeRegistry& registry) {
    registry.Register<OrvoPlayerController>("OrvoPlayerController");
}

} // namespace Orvo
