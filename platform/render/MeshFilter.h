#pragma once
// Holds the mesh a MeshRenderer on the same object draws (in place of the renderer's built-in shape).
// The shared mesh may be used by many objects; GetMesh gives this filter a copy of its own first.

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

#include <memory>

namespace eng {

template <class T> class TypeBuilder;

class MeshFilter : public Component {
public:
    std::shared_ptr<const Mesh> SharedMesh;

    // This filter's own, editable mesh: a copy of the shared one made on first call (an empty mesh
    // when there is none). Edit it, then call MarkChanged on it.
    Mesh& GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

    static void Reflect(TypeBuilder<MeshFilter>& t);

private:
    std::shared_ptr<Mesh> own_;
};

} // namespace eng
