#pragma once
// The hand pose numbers that grabbables and grab points carry; the number is what a hand model's
// animator receives in its "Pose" parameter while the object is held (0 while nothing is).

#include <cstdint>

namespace Orvo {

enum class HandPoseId : std::int32_t {
    Default = 0,
    Generic = 1,
    PingPongBall = 2,
    Controller = 3,
    Rock = 4,
    PistolGrip = 50,
};

} // namespace Orvo
