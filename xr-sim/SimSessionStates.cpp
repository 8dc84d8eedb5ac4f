/*
 * Steps a session through its states and reports each one through the announce callback. The
 * application's calls check running_ and the state before they act, while frames and stops push
 * the state onward. Begin sets running_ but leaves the state at READY until a frame is waited for.
 * Time comes in as an argument, so a delayed READY appears only when DeliverDue is called.
 */
#include "xr-sim/SimSessionStates.h"

namespace xrsim {

SimSessionStates::SimSessionStates(XrDuration readyDelay, Announce announce)
    : readyDelay_(readyDelay), announce_(std::move(announce)) {}

void SimSessionStates::Enter(XrSessionState state) {
    // Stored before the callback runs, so the new state is already in place when it is announced.
    state_ = state;
    announce_(state);
}

void SimSessionStates::Created(XrTime now) {
    Enter(XR_SESSION_STATE_IDLE);
    readyAt_ = now + readyDelay_;
    DeliverDue(now);
}

void SimSessionStates::DeliverDue(XrTime now) {
    if (!readyAt_ || *readyAt_ > now || state_ != XR_SESSION_STATE_IDLE) return;
    // Cleared so that one delay gives one READY.
    readyAt_.reset();
    Enter(XR_SESSION_STATE_READY);
}

XrResult SimSessionStates::Begin() {
    if (running_) return XR_ERROR_SESSION_RUNNING;
    if (state_ != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    running_ = true;
    return XR_SUCCESS;
}

XrResult SimSessionStates::End(XrTime now) {
    if (!running_) return XR_ERROR_SESSION_NOT_RUNNING;
    if (state_ != XR_SESSION_STATE_STOPPING) return XR_ERROR_SESSION_NOT_STOPPING;
    running_ = false;
    Enter(XR_SESSION_STATE_IDLE);
    // An exit wins over a restart.
    if (exitRequested_) {
        Enter(XR_SESSION_STATE_EXITING);
    } else if (restartWanted_) {
        restartWanted_ = false;
        readyAt_ = now + readyDelay_;
        DeliverDue(now);
    }
    return XR_SUCCESS;
}

XrResult SimSessionStates::RequestExit() {
    if (!running_) return XR_ERROR_SESSION_NOT_RUNNING;
    Stop(false);
    return XR_SUCCESS;
}

void SimSessionStates::FrameWaited() {
    if (running_ && state_ == XR_SESSION_STATE_READY) Enter(XR_SESSION_STATE_SYNCHRONIZED);
}

void SimSessionStates::FrameEnded() {
    if (!running_ || state_ != XR_SESSION_STATE_SYNCHRONIZED) return;
    Enter(XR_SESSION_STATE_VISIBLE);
    Enter(XR_SESSION_STATE_FOCUSED);
}

void SimSessionStates::Stop(bool toRestart) {
    if (!running_ || IsLost()) return;
    if (toRestart) {
        // A restart cannot take back an exit already asked for.
        restartWanted_ = !exitRequested_;
    } else {
        exitRequested_ = true;
        restartWanted_ = false;
    }
    LeaveForStopping();
}

// Each test feeds the next, so their order matters: FOCUSED falls through all the way to STOPPING
// in one call.
void SimSessionStates::LeaveForStopping() {
    if (state_ == XR_SESSION_STATE_FOCUSED) Enter(XR_SESSION_STATE_VISIBLE);
    if (state_ == XR_SESSION_STATE_VISIBLE) Enter(XR_SESSION_STATE_SYNCHRONIZED);
    // Begun but not yet synchronised: the states still come in their order.
    if (state_ == XR_SESSION_STATE_READY) Enter(XR_SESSION_STATE_SYNCHRONIZED);
    if (state_ == XR_SESSION_STATE_SYNCHRONIZED) Enter(XR_SESSION_STATE_STOPPING);
}

void SimSessionStates::Lose() {
    if (IsLost()) return;
    running_ = false;
    // Drops a pending READY.
    readyAt_.reset();
    Enter(XR_SESSION_STATE_LOSS_PENDING);
}

} // namespace xrsim
