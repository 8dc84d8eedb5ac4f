/*
 * Turns successive time points into frame steps held between zero and MaxStep.
 */
#include "app/FrameClock.h"

#include <algorithm>

float FrameClock::Tick(Clock::time_point now) {
    const float step = last_ ? std::chrono::duration<float>(now - *last_).count() : firstStep_;
    // Stored uncapped, so a stall's excess is dropped: a 0.25 s gap gives 0.1, and the next step
    // counts from here.
    last_ = now;
    return std::clamp(step, 0.0f, MaxStep);
}
