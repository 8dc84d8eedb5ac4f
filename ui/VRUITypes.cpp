/*
 * Hands the VR UI component types to the type registry, each under a string equal to its class
 * name; scene files depend on these strings, so a class can be renamed but its string cannot.
 */
#include "ui/VRUITypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "ui/LaserPointer.h"
#include "ui/LineToTransform.h"
#include "ui/ThumbstickPager.h"
#include "ui/Tooltip.h"
#include "ui/UIPointer.h"
#include "ui/VRCanvas.h"
#include "ui/VRUISystem.h"

namespace Orvo {

void RegisterVRUITypes(eng::TypeRegistry& registry) {
    registry.Register<VRUISystem>("VRUISystem");
    registry.Register<VRCanvas>("VRCanvas");
    registry.Register<UIPointer>("UIPointer");
    registry.Register<LaserPointer>("LaserPointer");
    registry.Register<LineToTransform>("LineToTransform");
    registry.Register<Tooltip>("Tooltip");
    registry.Register<ThumbstickPager>("ThumbstickPager");
}

} // namespace Orvo
