#include "client/RetryDelay.h"

#include "platform/scene/Clock.h"

#include <algorithm>

eng::RoutineAwait<eng::RoutineWait::Until> RetryDelay::Wait(const eng::Clock& clock) {
    const double due = clock.Time + next_;
    next_ = std::min(next_ * 2.0, Longest);
    waiting_ = true;
    tryNow_ = false;
    return eng::WaitUntil([this, &clock, due] {
        if (!tryNow_ && clock.Time < due) return false;
        waiting_ = false;
        tryNow_ = false;
        return true;
    });
}

void RetryDelay::TryNow() {
    if (waiting_) tryNow_ = true;
}

void RetryDelay::Reset() {
    next_ = First;
    waiting_ = false;
    tryNow_ = false;
}
