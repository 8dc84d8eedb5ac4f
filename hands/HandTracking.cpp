/*
 * Binds the hand-tracking fields to their reflected names; no code here reads or updates the
 * values.
 */
#include "hands/HandTracking.h"

#include "grab/Grabber.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

// Each string is a name separate from the C++ member, so renaming a member does not by itself
// change it. The pinch flag and the pinch strength are bound as independent values, and neither is
// worked out from the other.
void HandTracking::Reflect(eng::TypeBuilder<HandTracking>& t) {
    t.Field("LeftGrabber", &HandTracking::LeftGrabber)
        .Field("RightGrabber", &HandTracking::RightGrabber)
        .Field("LeftModelHolder", &HandTracking::LeftModelHolder)
        .Field("RightModelHolder", &HandTracking::RightModelHolder)
        .Field("IsHandTracking", &HandTracking::IsHandTracking)
        .Field("IsLeftIndexPinching", &HandTracking::IsLeftIndexPinching)
        .Field("LeftIndexPinchStrength", &HandTracking::LeftIndexPinchStrength)
        .Field("IsRightIndexPinching", &HandTracking::IsRightIndexPinching)
        .Field("RightIndexPinchStrength", &HandTracking::RightIndexPinchStrength)
        .Field("RightIndexPosition", &HandTracking::RightIndexPosition)
        .Field("LeftIndexPosition", &HandTracking::LeftIndexPosition)
        .Field("DoPinchToGrab", &HandTracking::DoPinchToGrab);
}

} // namespace Orvo
