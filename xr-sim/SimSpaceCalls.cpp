// Spaces and views: reference spaces, the spaces of pose actions, and where the eyes are.

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimSession.h"

namespace xrsim::calls {

XRAPI_ATTR XrResult XRAPI_CALL EnumerateReferenceSpaces(XrSession session, std::uint32_t capacity,
                                                        std::uint32_t* count, XrReferenceSpaceType* out) {
    // The session only has to exist: the list comes from a static function and does not depend on
    // it.
    if (!Lookup<SimSession>(session)) return XR_ERROR_HANDLE_INVALID;
    return FillCopies(capacity, count, out, SimTracking::ReferenceSpaces());
}

XRAPI_ATTR XrResult XRAPI_CALL CreateReferenceSpace(XrSession session, const XrReferenceSpaceCreateInfo* info,
                                                    XrSpace* space) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_REFERENCE_SPACE_CREATE_INFO) || !space) return XR_ERROR_VALIDATION_FAILURE;
    // The handle goes into a local first, so the application's variable is written only when the
    // space was made.
    std::uint64_t made = 0;
    const XrResult result = found->CreateReferenceSpace(*info, made);
    if (XR_SUCCEEDED(result)) *space = ToXrHandle<XrSpace>(made);
    return result;
}

XRAPI_ATTR XrResult XRAPI_CALL GetReferenceSpaceBoundsRect(XrSession session, XrReferenceSpaceType type,
                                                           XrExtent2Df* bounds) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!bounds) return XR_ERROR_VALIDATION_FAILURE;
    return found->GetBoundsRect(type, *bounds);
}

XRAPI_ATTR XrResult XRAPI_CALL CreateActionSpace(XrSession session, const XrActionSpaceCreateInfo* info,
                                                 XrSpace* space) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_ACTION_SPACE_CREATE_INFO) || !space) return XR_ERROR_VALIDATION_FAILURE;
    // The info structure is checked before this, since the action's handle is read out of it. The
    // session gets the action object itself, along with the subaction path and the offset.
    auto action = Lookup<SimAction>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    std::uint64_t made = 0;
    const XrResult result = found->CreateActionSpace(*action, info->subactionPath, info->poseInActionSpace, made);
    if (XR_SUCCEEDED(result)) *space = ToXrHandle<XrSpace>(made);
    return result;
}

XRAPI_ATTR XrResult XRAPI_CALL LocateSpace(XrSpace space, XrSpace base, XrTime time, XrSpaceLocation* location) {
    auto located = Lookup<SimSpace>(space);
    auto in = Lookup<SimSpace>(base);
    if (!located || !in) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(location, XR_TYPE_SPACE_LOCATION)) return XR_ERROR_VALIDATION_FAILURE;
    // The call names no session, so it is found through the handle stored in the located space.
    // The base space is handed over as it is, for the session to work with.
    auto session = SimRuntime::Get().GetHandles().Find<SimSession>(located->Session);
    if (!session) return XR_ERROR_HANDLE_INVALID;
    return session->LocateSpace(*located, *in, time, *location);
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySpace(XrSpace space) {
    auto found = Lookup<SimSpace>(space);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // A space refers to its session by handle and not by pointer, so the lookup can come back
    // empty. There is then no session to ask, and the call still succeeds.
    if (auto session = SimRuntime::Get().GetHandles().Find<SimSession>(found->Session)) {
        session->DestroySpace(found->Handle);
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL LocateViews(XrSession session, const XrViewLocateInfo* info, XrViewState* state,
                                           std::uint32_t capacity, std::uint32_t* count, XrView* views) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Both structures are checked before use: info is read just below, and state is passed by
    // reference to be filled in.
    if (!IsA(info, XR_TYPE_VIEW_LOCATE_INFO) || !IsA(state, XR_TYPE_VIEW_STATE)) return XR_ERROR_VALIDATION_FAILURE;
    auto base = Lookup<SimSpace>(info->space);
    if (!base) return XR_ERROR_HANDLE_INVALID;
    // Only the stereo configuration is served, which is why the array below has exactly two views.
    if (info->viewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    std::array<XrView, 2> located{};
    // The views are located before the capacity is looked at, so a call that merely asks for the
    // count goes through the same checks and can fail in the same way.
    if (XrResult r = found->LocateViews(*base, info->displayTime, *state, located); XR_FAILED(r)) return r;
    return Fill(capacity, count, views, std::vector<XrView>(located.begin(), located.end()),
                [](XrView& to, const XrView& from) {
                    // Copies the pose and the field of view alone, so that the type and next
                    // pointer the application set in its own views stay untouched.
                    to.pose = from.pose;
                    to.fov = from.fov;
                });
}

} // namespace xrsim::calls
