/*
 * Start logs the object's path first, while the object is still there to give it, then destroys
 * it.
 */
#include "scene/DestroyIfPlayMode.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void DestroyIfPlayMode::Start() {
    eng::GameObject& go = GetGameObject();
    eng::Log::Info(go.GetPath() + " serves only while the scene is authored and is removed now that it runs");
    GetScene().Destroy(&go);
}

} // namespace Orvo
