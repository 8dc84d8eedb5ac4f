/*
 * Enters VRUtils in the type registry under the name "VRUtils".
 */
#include "scene/SceneUtilityTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "scene/VRUtils.h"

namespace Orvo {

void RegisterSceneUtilityTypes(eng::TypeRegistry& registry) {
    registry.Register<VRUtils>("VRUtils");
}

} // namespace Orvo
