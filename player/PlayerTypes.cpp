#include "player/PlayerTypes.h"

#include "input/InputTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

void RegisterPlayerTypes(eng::TypeRegistry& registry) {
    RegisterInputTypes(registry);
    registry.Register<OrvoPlayerController>("OrvoPlayerController");
}

} // namespace Orvo
