#pragma once
// When a request to the service that failed goes out again: a second of game time after the first
// failure, twice as long after each further one, never more than 30 seconds apart, and at once when
// the person asks (TryNow, from a click of the board). A routine awaits Wait() after each failure and
// calls Reset() once a request succeeds, so the next failure starts the delays over.

#include "platform/scene/Routine.h"

namespace eng {
struct Clock;
}

class RetryDelay {
public:
    static constexpr double First = 1.0;     // seconds of game time
    static constexpr double Longest = 30.0;

    // Resumes when the next delay has passed on `clock` (each one twice the one before, up to
    // Longest) or in the first frame after TryNow.
    eng::RoutineAwait<eng::RoutineWait::Until> Wait(const eng::Clock& clock);
    // Cuts short the wait under way; does nothing while nothing waits.
    void TryNow();
    bool IsWaiting() const { return waiting_; }
    void Reset();
    // The delay the next Wait will take.
    double GetNextDelay() const { return next_; }

private:
    double next_ = First;
    bool waiting_ = false;
    bool tryNow_ = false;
};
