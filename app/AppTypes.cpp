#include "app/AppTypes.h"

#include "client/ClientTypes.h"
#include "input/DesktopEmulationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "scene/SceneUtilityTypes.h"
#include "ui/VRUITypes.h"

void RegisterAppTypes(eng::TypeRegistry& registry) {
    RegisterClientTypes(registry);
    Orvo::RegisterDesktopEmulationTypes(registry);
    Orvo::RegisterVRUITypes(registry);
    eng::RegisterPhysicsTypes(registry);
    Orvo::RegisterSceneUtilityTypes(registry);
}
