#pragma once
// Marks a renderer for the screen-space outline: while this component is enabled, the scene's
// OutlineEffect lists its object's mesh renderer among those outlined, in the line colour of its
// colour index (or as an eraser that cuts other outlines away), and lines appear around it on screen.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class Material;
class MeshRenderer;
class Renderer;
} // namespace eng

namespace Orvo {

class Outline : public eng::Component {
public:
    int color = 0;               // colour index 0 to 3: the effect's lineColor0 to lineColor3
    bool eraseRenderer = false;  // cut outlines away where this renderer covers them

    // The renderer on the same object, found at creation, and the same as the mesh renderer that is
    // outlined, when it is one.
    eng::Renderer* Renderer() const { return renderer_.Get(); }
    eng::MeshRenderer* MeshRenderer() const { return meshRenderer_.Get(); }
    // The renderer's shared materials, read the first time they are asked for and kept.
    const std::vector<std::shared_ptr<eng::Material>>& SharedMaterials();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(eng::TypeBuilder<Outline>& t);

private:
    eng::Ref<eng::Renderer> renderer_;
    eng::Ref<eng::MeshRenderer> meshRenderer_;
    std::vector<std::shared_ptr<eng::Material>> sharedMaterials_;
    bool sharedMaterialsRead_ = false;
};

} // namespace Orvo
