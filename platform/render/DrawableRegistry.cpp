/*
 * Looks up a scene's registry among its systems; Of adds one when Find has none to return.
 */
#include "platform/render/DrawableRegistry.h"

#include "platform/scene/Scene.h"

namespace eng {

DrawableRegistry& DrawableRegistry::Of(Scene& scene) {
    if (DrawableRegistry* registry = Find(scene)) return *registry;
    return scene.AddSystem<DrawableRegistry>();
}

DrawableRegistry* DrawableRegistry::Find(const Scene& scene) { return scene.GetSystem<DrawableRegistry>(); }

} // namespace eng
