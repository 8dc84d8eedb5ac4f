#pragma once
// The scene's time. Game time is scaled by TimeScale; during fixed steps DeltaTime is the fixed step.

#include <cstdint>

namespace eng {

struct Clock {
    double Time = 0.0;               // scaled game time since start, seconds
    float DeltaTime = 0.0f;          // scaled duration of the current frame (the fixed step inside fixed updates)
    float FixedDeltaTime = 0.02f;    // length of one fixed physics step, game seconds
    double FixedTime = 0.0;          // game time of the last fixed step
    float TimeScale = 1.0f;          // 0 freezes game time, fixed steps and waits in seconds
    float MaximumDeltaTime = 1.0f / 3.0f;  // frame time is clamped to this before scaling
    double UnscaledTime = 0.0;       // wall-clock-like time since start, unaffected by TimeScale
    float UnscaledDeltaTime = 0.0f;
    std::int64_t FrameCount = 0;     // frames begun so far
    bool InFixedStep = false;
};

} // namespace eng
