#include "scene/SceneUtilityTypes.h"

#include "platform/audio/AudioTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/UiTypes.h"
#include "scene/VRUtils.h"

namespace Orvo {

void RegisterSceneUtilityTypes(eng::TypeRegistry& registry) {
    eng::RegisterAudioTypes(registry);
    eng::RegisterUiTypes(registry);
    registry.Register<VRUtils>("VRUtils");
}

} // namespace Orvo
