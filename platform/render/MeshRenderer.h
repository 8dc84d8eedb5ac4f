#pragma once
// Draws a mesh on its object with its materials, one per submesh: the mesh of a MeshFilter on the
// same object when there is one, otherwise the built-in shape named by Mesh. Switching the component
// off hides it.

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

#include <memory>

namespace eng {

template <class T> class TypeBuilder;

class MeshRenderer : public Renderer {
public:
    PrimitiveMesh Mesh = PrimitiveMesh::Cube;

    // What the renderer draws: the filter's mesh or the built-in shape.
    std::shared_ptr<const eng::Mesh> GetDrawnMesh() const;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    int registrySlot_ = -1;  // place in the scene's drawable registry
};

} // namespace eng
