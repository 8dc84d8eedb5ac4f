#pragma once
// One feature reading as a backend hands it over; only the member of the feature's type is meaningful.

#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace eng {

struct XRFeatureValue {
    bool Bool = false;
    float Float = 0.0f;
    Vec2 Axis2D;
    Vec3 Position;
    Quat Rotation;
};

} // namespace eng
