#include "platform/render/DrawableRegistry.h"

#include "platform/scene/Scene.h"

namespace eng {

DrawableRegistry& DrawableRegistry::Of(Scene& scene) {
    if (DrawableRegistry* registry = scene.GetSystem<DrawableRegistry>()) return *registry;
    return scene.AddSystem<DrawableRegistry>();
}

} // namespace eng
