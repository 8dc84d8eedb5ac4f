#include "platform/render/RenderTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                                 {"SolidColor", CameraClearFlags::SolidColor},
                                                                 {"Depth", CameraClearFlags::Depth},
                                                                 {"Nothing", CameraClearFlags::Nothing}});
    registry.RegisterEnum<PrimitiveMesh>("PrimitiveMesh", {{"Cube", PrimitiveMesh::Cube},
                                                           {"Sphere", PrimitiveMesh::Sphere},
                                                           {"Capsule", PrimitiveMesh::Capsule},
                                                           {"Cylinder", PrimitiveMesh::Cylinder},
                                                           {"Plane", PrimitiveMesh::Plane},
                                                           {"Quad", PrimitiveMesh::Quad}});
    registry.Register<Camera>("Camera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<LineRenderer>("LineRenderer");
}

} // namespace eng
