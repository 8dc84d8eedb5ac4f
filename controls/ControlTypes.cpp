#include "controls/ControlTypes.h"

#include "controls/ValueLabel.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

void RegisterControlTypes(eng::TypeRegistry& registry) {
    registry.Register<ValueLabel>("ValueLabel");
}

} // namespace Orvo
