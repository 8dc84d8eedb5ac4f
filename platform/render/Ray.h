#pragma once
// A half-line: an origin and a unit direction.

#include "platform/core/Vec3.h"

namespace eng {

struct Ray {
    Vec3 Origin;
    Vec3 Direction = Vec3::Forward();

    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

} // namespace eng
