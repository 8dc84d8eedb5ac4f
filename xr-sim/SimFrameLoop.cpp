/*
 * Moves frames through two slots, waited and begun, under one mutex: Wait fills the first, Begin
 * moves it to the second, End empties that. The condition variable wakes waiters when the first
 * slot frees up, a sleep finishes or the loop stops.
 */
#include "xr-sim/SimFrameLoop.h"

#include <chrono>
#include <thread>

namespace xrsim {

XrTime SimNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SimFrameLoop::Start() {
    std::lock_guard lock(mutex_);
    running_ = true;
}

void SimFrameLoop::Stop() {
    std::lock_guard lock(mutex_);
    running_ = false;
    waited_.reset();
    begun_.reset();
    changed_.notify_all();
}

std::optional<SimFrameLoop::Frame> SimFrameLoop::Wait(XrDuration period) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_ || (!waiting_ && !waited_); });
    if (!running_) return std::nullopt;
    waiting_ = true;
    // Each frame is shown one period after the previous one; a frame that comes late skips to the
    // next slot after now instead of piling up behind.
    const XrTime now = SimNow();
    nextDisplay_ = nextDisplay_ == 0 ? now + period : nextDisplay_ + period;
    // Adds whole periods, rounded up, to keep the rhythm: with period 10, last slot 100 and now
    // 125, 110 is short of 135, so 34 / 10 = 3 periods give 140 and the sleep is 5.
    if (nextDisplay_ < now + period) nextDisplay_ += (now + period - nextDisplay_ + period - 1) / period * period;
    const XrTime displayTime = nextDisplay_;
    // Released while sleeping so Begin, End and Stop can run; waiting_ keeps other waits out
    // meanwhile.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::nanoseconds(displayTime - period - now));
    lock.lock();
    waiting_ = false;
    changed_.notify_all();
    if (!running_) return std::nullopt;
    waited_ = Frame{++count_, displayTime, period};
    return waited_;
}

XrResult SimFrameLoop::Begin() {
    std::lock_guard lock(mutex_);
    if (!waited_) return XR_ERROR_CALL_ORDER_INVALID;
    const bool discarded = begun_.has_value();
    begun_ = waited_;
    waited_.reset();
    changed_.notify_all();
    return discarded ? XR_FRAME_DISCARDED : XR_SUCCESS;
}

std::optional<SimFrameLoop::Frame> SimFrameLoop::GetBegun() const {
    std::lock_guard lock(mutex_);
    return begun_;
}

bool SimFrameLoop::End(std::int64_t index) {
    std::lock_guard lock(mutex_);
    // The index refuses a frame that a later Begin has replaced.
    if (!begun_ || begun_->Index != index) return false;
    begun_.reset();
    return true;
}

} // namespace xrsim
