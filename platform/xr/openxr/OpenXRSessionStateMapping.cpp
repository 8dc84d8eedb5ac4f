#include "platform/xr/openxr/OpenXRSessionStateMapping.h"

namespace eng {

OpenXRSessionFacts MapSessionState(XrSessionState state) {
    using A = OpenXRSessionAction;
    switch (state) {
    case XR_SESSION_STATE_READY: return {true, false, false, A::Begin};
    case XR_SESSION_STATE_SYNCHRONIZED: return {true, false, false, A::None};
    // Visible but not focused: a system overlay has the input, the headset is still worn.
    case XR_SESSION_STATE_VISIBLE: return {true, true, true, A::None};
    case XR_SESSION_STATE_FOCUSED: return {true, true, true, A::None};
    case XR_SESSION_STATE_STOPPING: return {false, false, false, A::End};
    case XR_SESSION_STATE_LOSS_PENDING:
    case XR_SESSION_STATE_EXITING: return {false, false, false, A::Release};
    default: return {};  // unknown, idle
    }
}

} // namespace eng
