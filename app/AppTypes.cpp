/*
 * Adds DemoUser to the type registry under the name "DemoUser".
 */
#include "app/AppTypes.h"

#include "app/DemoUser.h"
#include "platform/reflect/TypeRegistry.h"

void RegisterAppTypes(eng::TypeRegistry& registry) { registry.Register<DemoUser>("DemoUser"); }
