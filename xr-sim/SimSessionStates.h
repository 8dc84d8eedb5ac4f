#pragma once
// The life of a session as the runtime leads it through OpenXR's states: IDLE, then READY (at once
// or after a delay), running through SYNCHRONIZED, VISIBLE and FOCUSED, and back through VISIBLE and
// SYNCHRONIZED to STOPPING when the application asks to exit or the runtime stops the session; once
// ended, IDLE and then EXITING, or READY again after the delay when the session is to come back (a
// headset taken off and put back on). LOSS_PENDING ends everything. Each state entered is announced
// in order; the session's lock guards this object.

#include <openxr/openxr.h>

#include <functional>
#include <optional>

namespace xrsim {

class SimSessionStates {
public:
    using Announce = std::function<void(XrSessionState)>;
    // `readyDelay`: nanoseconds from the session's creation, and from its end before a restart, to READY.
    SimSessionStates(XrDuration readyDelay, Announce announce);

    // The session was made at `now`: IDLE, and READY when there is no delay.
    void Created(XrTime now);
    // READY, when its delay is over by `now`.
    void DeliverDue(XrTime now);

    XrSessionState Get() const { return state_; }
    bool IsRunning() const { return running_; }
    bool IsLost() const { return state_ == XR_SESSION_STATE_LOSS_PENDING; }
    bool IsFocused() const { return state_ == XR_SESSION_STATE_FOCUSED; }
    // The runtime shows the frames' layers.
    bool IsVisible() const { return state_ == XR_SESSION_STATE_VISIBLE || IsFocused(); }

    // The application's calls, with OpenXR's answers.
    XrResult Begin();
    XrResult End(XrTime now);
    XrResult RequestExit();

    // The runtime's side: a frame was waited for (the first one synchronises), a frame ended (the
    // first one shows and takes the input).
    void FrameWaited();
    void FrameEnded();
    // The runtime stops the session: for good (the user quit), or to start it again later.
    void Stop(bool toRestart);
    void Lose();

private:
    void Enter(XrSessionState state);
    void LeaveForStopping();

    XrDuration readyDelay_;
    Announce announce_;
    XrSessionState state_ = XR_SESSION_STATE_UNKNOWN;
    bool running_ = false;
    bool exitRequested_ = false;
    bool restartWanted_ = false;
    std::optional<XrTime> readyAt_;
};

} // namespace xrsim
