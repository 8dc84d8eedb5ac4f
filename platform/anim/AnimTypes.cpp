/*
 * Registers the two animation components by name and gives the registry ModelFile::Build as its
 * model builder.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ModelFile.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/reflect/TypeRegistry.h"

namespace eng {

void RegisterAnimTypes(TypeRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.SetModelBuilder(ModelFile::Build);
}

} // namespace eng
