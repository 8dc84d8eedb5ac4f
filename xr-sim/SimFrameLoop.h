#pragma once
// A running session's frames: xrWaitFrame paces them to the display and hands out each one's
// predicted display time, xrBeginFrame begins the frame waited for, xrEndFrame ends the frame begun.
// Waiting may run on another thread than beginning and ending: a wait blocks until the frame of the
// previous wait has begun. Thread-safe; it calls nothing while it holds its lock.

#include <openxr/openxr.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace xrsim {

class SimFrameLoop {
public:
    struct Frame {
        std::int64_t Index = 0;  // 1 for the session's first frame, counting on across restarts
        XrTime DisplayTime = 0;
        XrDuration Period = 0;
    };

    // The session began; frames may be waited for.
    void Start();
    // The session ended or was lost: a blocked wait returns, and frames waited for or begun are dropped.
    void Stop();

    // Blocks until the previous waited frame has begun and then until the display's next slot (of
    // `period`, the refresh period) is near; nullopt when stopped meanwhile.
    std::optional<Frame> Wait(XrDuration period);
    // XR_SUCCESS; XR_FRAME_DISCARDED when a begun frame was still open (it is dropped);
    // XR_ERROR_CALL_ORDER_INVALID when no frame was waited for since the last begin.
    XrResult Begin();
    std::optional<Frame> GetBegun() const;
    // Ends frame `index`; false when it is not (or no longer) the begun frame.
    bool End(std::int64_t index);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool waiting_ = false;
    std::optional<Frame> waited_;
    std::optional<Frame> begun_;
    std::int64_t count_ = 0;
    XrTime nextDisplay_ = 0;
};

// The time base of display times: the steady clock, in nanoseconds.
XrTime SimNow();

} // namespace xrsim
