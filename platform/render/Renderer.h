#pragma once
// Base of the components that draw something (meshes, lines, particles): the materials they draw
// with, and the switch that hides them (the component's enabled flag). The shared materials may be
// used by many renderers; GetMaterial gives this renderer a copy of its own first, so changing it
// changes only this renderer.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace eng {

template <class T> class TypeBuilder;

class Renderer : public Component {
public:
    // Drawn with GetDefaultMaterial when empty.
    std::vector<std::shared_ptr<Material>> SharedMaterials;

    // The first shared material (the default one when there is none).
    std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The first material as this renderer's own copy (made on first call, and again after the shared
    // materials were replaced).
    Material& GetMaterial();
    // Every material, each as this renderer's own copy.
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // What the renderer draws with for submesh `index` (materials repeat their last entry).
    const Material& GetDrawMaterial(int index = 0) const;

    static void Reflect(TypeBuilder<Renderer>& t);

protected:
    // The material a renderer of this kind draws with when it has none.
    virtual const std::shared_ptr<Material>& GetDefaultMaterial() const;

private:
    void MakeOwn(std::size_t index);
    std::vector<std::weak_ptr<Material>> own_;  // the entries of SharedMaterials that are this renderer's copies
};

} // namespace eng
