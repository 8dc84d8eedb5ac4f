/*
 * Makes the tracking origin modes and the pose driver known to a type registry under text names.
 */
#include "platform/xr/XRTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/xr/TrackingOriginMode.h"
#include "platform/xr/XRPoseDriver.h"

namespace eng {

void RegisterXRTypes(TypeRegistry& registry) {
    // Names and enumerators are paired by hand, so a mode added to the enum needs its own entry
    // here.
    registry.RegisterEnum<TrackingOriginMode>("TrackingOriginMode", {{"Unknown", TrackingOriginMode::Unknown},
                                                                     {"Device", TrackingOriginMode::Device},
                                                                     {"Floor", TrackingOriginMode::Floor},
                                                                     {"TrackingReference", TrackingOriginMode::TrackingReference}});
    registry.Register<XRPoseDriver>("XRPoseDriver");
}

} // namespace eng
