#pragma once
// The frame time of a window's frame loop: the wall-clock time since the previous frame, capped so
// that a stall (a dragged window, a breakpoint) does not throw the game forward. Game time then
// follows the wall clock whatever the frame rate.

#include <chrono>
#include <optional>

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    // The longest step one frame may take, in seconds.
    static constexpr float MaxStep = 0.1f;

    // `firstStep`: the step of the first frame, which has no previous one.
    explicit FrameClock(float firstStep) : firstStep_(firstStep) {}

    // The step of the frame starting at `now`.
    float Tick(Clock::time_point now);

private:
    float firstStep_;
    std::optional<Clock::time_point> last_;
};
