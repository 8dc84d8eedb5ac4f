// Frames: xrWaitFrame, xrBeginFrame and xrEndFrame, which may come from two threads.

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimSession.h"

namespace xrsim::calls {

XRAPI_ATTR XrResult XRAPI_CALL WaitFrame(XrSession session, const XrFrameWaitInfo* info, XrFrameState* state) {
    // The handle is checked first, so a dead session is reported as such even when the structures
    // are wrong too.
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // The wait info is optional and only its type is looked at; the state is dereferenced below,
    // so it has to pass IsA.
    if ((info && info->type != XR_TYPE_FRAME_WAIT_INFO) || !IsA(state, XR_TYPE_FRAME_STATE)) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    return found->WaitFrame(*state);
}

XRAPI_ATTR XrResult XRAPI_CALL BeginFrame(XrSession session, const XrFrameBeginInfo* info) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (info && info->type != XR_TYPE_FRAME_BEGIN_INFO) return XR_ERROR_VALIDATION_FAILURE;
    return found->BeginFrame();
}

XRAPI_ATTR XrResult XRAPI_CALL EndFrame(XrSession session, const XrFrameEndInfo* info) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Unlike the begin info this one is required, since it is passed on by reference.
    if (!IsA(info, XR_TYPE_FRAME_END_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    return found->EndFrame(*info);
}

} // namespace xrsim::calls
