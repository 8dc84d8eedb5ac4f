/*
 * Gives a type registry the string names of the rendering enumerations and component types, so
 * that they can be referred to by text as well as by C++ type. The enumerations go in first, each
 * as a list pairing a name with its value, then the components, each under one name. Nothing is
 * kept here: the result lives in the registry passed in.
 */
#include "platform/render/RenderTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace eng {

void RegisterRenderTypes(TypeRegistry& registry) {
    // The lists are written out by hand, so an enumerator added to one of these types has no name
    // in the registry until it is added here too. The string is independent of the C++ identifier:
    // renaming the enumerator leaves the registered name as it was.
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
    registry.RegisterEnum<LightType>("LightType", {{"Spot", LightType::Spot},
                                                   {"Directional", LightType::Directional},
                                                   {"Point", LightType::Point}});
    registry.RegisterEnum<LightShadows>("LightShadows", {{"None", LightShadows::None},
                                                         {"Hard", LightShadows::Hard},
                                                         {"Soft", LightShadows::Soft}});
    registry.RegisterEnum<LineAlignment>("LineAlignment", {{"View", LineAlignment::View}, {"TransformZ", LineAlignment::TransformZ}});
    registry.RegisterEnum<ParticleSimulationSpace>(
        "ParticleSimulationSpace", {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
    registry.Register<Camera>("Camera");
    // The shared base of the mesh, line and particle renderers is registered under its own name,
    // ahead of them.
    registry.Register<Renderer>("Renderer");
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Light>("Light");
}

} // namespace eng
