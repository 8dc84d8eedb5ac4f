#include "scene/SceneUtilityTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "scene/ReturnWhenOutOfBounds.h"
#include "scene/VRUtils.h"

namespace Orvo {

void RegisterSceneUtilityTypes(eng::TypeRegistry& registry) {
    registry.Register<VRUtils>("VRUtils");
    registry.Register<ReturnWhenOutOfBounds>("ReturnWhenOutOfBounds");
}

} // namespace Orvo
