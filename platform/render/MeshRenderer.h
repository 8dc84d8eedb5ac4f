#pragma once
// Draws a mesh on its object with a material colour. Switching the component off hides it.

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer : public Component {
public:
    PrimitiveMesh Mesh = PrimitiveMesh::Cube;
    Color MaterialColor = Color::White();  // the material's "_Color"

    static void Reflect(TypeBuilder<MeshRenderer>& t);
};

} // namespace eng
