// Actions: action sets and actions, suggested bindings, attaching and syncing, their states, where
// they come from, and haptics.

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimInstance.h"
#include "xr-sim/SimSession.h"

namespace xrsim::calls {
namespace {

// An input action's state for the reader's structure.
template <class State, class Read>
XrResult ReadActionState(XrSession session, const XrActionStateGetInfo* info, XrStructureType stateType,
                         XrActionType actionType, State* state, Read read) {
    // The handle is resolved before either structure is read, so a dead session answers
    // XR_ERROR_HANDLE_INVALID even when info or state is null as well. The shared pointer then
    // keeps the session object in memory until this call returns.
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // The state structure must carry the type of the reader that was called: an XrActionStateFloat
    // given to the boolean reader stops here, before read writes fields at the wrong offsets. IsA
    // refuses null too.
    if (!IsA(info, XR_TYPE_ACTION_STATE_GET_INFO) || !IsA(state, stateType)) return XR_ERROR_VALIDATION_FAILURE;
    auto action = Lookup<SimAction>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    SimSessionInput::State current;
    // The state is gathered in a local first, so a failure returns with the application's
    // structure untouched. A success code of another kind goes on to the copy and is answered as
    // XR_SUCCESS.
    if (XrResult r = found->GetActionState(*action, info->subactionPath, actionType, current); XR_FAILED(r)) return r;
    read(current, *state);
    return XR_SUCCESS;
}

// The fields every input state but a pose's has.
template <class State> void ReadCommon(const SimSessionInput::State& from, State& to) {
    // Only the result fields are written, so the type and next the application put in the
    // structure survive. currentState is left to each caller's lambda because its type differs
    // from structure to structure.
    to.isActive = from.Active ? XR_TRUE : XR_FALSE;
    to.changedSinceLastSync = from.Changed ? XR_TRUE : XR_FALSE;
    to.lastChangeTime = from.LastChange;
}

} // namespace

// The instance makes the set, and the set's own number, made->Handle, becomes the application's
// handle. That number is what Lookup finds the set by in later calls.
XRAPI_ATTR XrResult XRAPI_CALL CreateActionSet(XrInstance instance, const XrActionSetCreateInfo* info,
                                               XrActionSet* set) {
    auto found = Lookup<SimInstance>(instance);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_ACTION_SET_CREATE_INFO) || !set) return XR_ERROR_VALIDATION_FAILURE;
    std::shared_ptr<SimActionSet> made;
    const XrResult result = found->CreateActionSet(*info, made);
    // The caller's handle is written on success only; after a failure there may be no set behind
    // made to read it from.
    if (XR_SUCCEEDED(result)) *set = ToXrHandle<XrActionSet>(made->Handle);
    return result;
}

// The application names only the set, and the set knows its instance by number rather than by
// pointer, so the way to the owner leads through the handle table. The instance does the removal
// because it guards the sets' shared data.
XRAPI_ATTR XrResult XRAPI_CALL DestroyActionSet(XrActionSet set) {
    auto found = Lookup<SimActionSet>(set);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    SimRuntime::Get().GetHandles().Find<SimInstance>(found->Instance)->DestroyActionSet(found);
    return XR_SUCCESS;
}

// Goes to the set's instance rather than adding to the set here, since the action list and the
// attached flag, which closes a set to new actions, are the instance's to guard.
XRAPI_ATTR XrResult XRAPI_CALL CreateAction(XrActionSet set, const XrActionCreateInfo* info, XrAction* action) {
    auto found = Lookup<SimActionSet>(set);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_ACTION_CREATE_INFO) || !action) return XR_ERROR_VALIDATION_FAILURE;
    std::shared_ptr<SimAction> made;
    const XrResult result = SimRuntime::Get().GetHandles().Find<SimInstance>(found->Instance)->CreateAction(*found, *info, made);
    if (XR_SUCCEEDED(result)) *action = ToXrHandle<XrAction>(made->Handle);
    return result;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroyAction(XrAction action) {
    auto found = Lookup<SimAction>(action);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Two steps lead from an action to the instance that removes it: the action's Set number gives
    // the set, and the set's Instance number gives the owner.
    SimHandleTable& handles = SimRuntime::Get().GetHandles();
    auto set = handles.Find<SimActionSet>(found->Set);
    if (!set) return XR_ERROR_HANDLE_INVALID;  // went with its set meanwhile
    handles.Find<SimInstance>(set->Instance)->DestroyAction(*found);
    return XR_SUCCESS;
}

// Suggestions belong to the instance, so no session is needed to make them. Only the outer
// structure's type is checked here; the profile path and the array of bindings go to
// SuggestBindings as they came.
XRAPI_ATTR XrResult XRAPI_CALL SuggestInteractionProfileBindings(XrInstance instance,
                                                                 const XrInteractionProfileSuggestedBinding* suggested) {
    auto found = Lookup<SimInstance>(instance);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(suggested, XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING)) return XR_ERROR_VALIDATION_FAILURE;
    return found->SuggestBindings(*suggested);
}

// The handles in the info's array are not resolved here but passed on with it, so an answer about
// a single bad set comes from the session.
XRAPI_ATTR XrResult XRAPI_CALL AttachSessionActionSets(XrSession session, const XrSessionActionSetsAttachInfo* info) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    return found->Attach(*info);
}

XRAPI_ATTR XrResult XRAPI_CALL GetCurrentInteractionProfile(XrSession session, XrPath topLevel,
                                                            XrInteractionProfileState* state) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(state, XR_TYPE_INTERACTION_PROFILE_STATE)) return XR_ERROR_VALIDATION_FAILURE;
    // The session writes straight into the caller's field, with no local in between as the action
    // state readers have. The top-level path is passed on unchecked.
    return found->GetCurrentProfile(topLevel, state->interactionProfile);
}

// The structure type and the action type passed on must name the same kind, because the lambda
// then picks the member of Value that belongs to it: Bool here, Float and Axis2D in the next two
// readers.
XRAPI_ATTR XrResult XRAPI_CALL GetActionStateBoolean(XrSession session, const XrActionStateGetInfo* info,
                                                     XrActionStateBoolean* state) {
    return ReadActionState(session, info, XR_TYPE_ACTION_STATE_BOOLEAN, XR_ACTION_TYPE_BOOLEAN_INPUT, state,
                           [](const SimSessionInput::State& from, XrActionStateBoolean& to) {
                               ReadCommon(from, to);
                               to.currentState = from.Value.Bool ? XR_TRUE : XR_FALSE;
                           });
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateFloat(XrSession session, const XrActionStateGetInfo* info,
                                                   XrActionStateFloat* state) {
    return ReadActionState(session, info, XR_TYPE_ACTION_STATE_FLOAT, XR_ACTION_TYPE_FLOAT_INPUT, state,
                           [](const SimSessionInput::State& from, XrActionStateFloat& to) {
                               ReadCommon(from, to);
                               to.currentState = from.Value.Float;
                           });
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateVector2f(XrSession session, const XrActionStateGetInfo* info,
                                                      XrActionStateVector2f* state) {
    return ReadActionState(session, info, XR_TYPE_ACTION_STATE_VECTOR2F, XR_ACTION_TYPE_VECTOR2F_INPUT, state,
                           [](const SimSessionInput::State& from, XrActionStateVector2f& to) {
                               ReadCommon(from, to);
                               // The components are copied as they are, with no scaling or dead
                               // zone: an axis of (0.5, -1) reaches the application as x 0.5 and y
                               // -1.
                               to.currentState = {from.Value.Axis2D.x, from.Value.Axis2D.y};
                           });
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStatePose(XrSession session, const XrActionStateGetInfo* info,
                                                  XrActionStatePose* state) {
    return ReadActionState(session, info, XR_TYPE_ACTION_STATE_POSE, XR_ACTION_TYPE_POSE_INPUT, state,
                           [](const SimSessionInput::State& from, XrActionStatePose& to) {
                               // ReadCommon does not fit here, as XrActionStatePose has no change
                               // flag or change time. The pose itself is not part of the state
                               // either; an application gets it by locating an action space.
                               to.isActive = from.Active ? XR_TRUE : XR_FALSE;
                           });
}

XRAPI_ATTR XrResult XRAPI_CALL SyncActions(XrSession session, const XrActionsSyncInfo* info) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_ACTIONS_SYNC_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    // The session's result is returned whole, so a success code such as XR_SESSION_NOT_FOCUSED
    // would reach the application, unlike in ReadActionState, which turns successes into
    // XR_SUCCESS.
    return found->Sync(*info);
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateBoundSourcesForAction(XrSession session,
                                                              const XrBoundSourcesForActionEnumerateInfo* info,
                                                              std::uint32_t capacity, std::uint32_t* count,
                                                              XrPath* sources) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_BOUND_SOURCES_FOR_ACTION_ENUMERATE_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    auto action = Lookup<SimAction>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    std::vector<XrPath> bound;
    if (XrResult r = found->GetBoundSources(*action, bound); XR_FAILED(r)) return r;
    // With two sources, capacity 0 answers count 2 and success, capacity 1 answers count 2 and
    // XR_ERROR_SIZE_INSUFFICIENT without writing a path, and capacity 2 copies both. With none,
    // the count is 0 and the call still succeeds.
    return FillCopies(capacity, count, sources, bound);
}

XRAPI_ATTR XrResult XRAPI_CALL GetInputSourceLocalizedName(XrSession session,
                                                           const XrInputSourceLocalizedNameGetInfo* info,
                                                           std::uint32_t capacity, std::uint32_t* count, char* buffer) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_INPUT_SOURCE_LOCALIZED_NAME_GET_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    std::string name;
    if (XrResult r = found->GetLocalizedName(info->sourcePath, info->whichComponents, name); XR_FAILED(r)) return r;
    // The count includes the terminating zero, so a seven-letter name such as "Trigger" needs a
    // capacity of 8. A smaller buffer is left unwritten rather than given a cut name.
    return FillText(capacity, count, buffer, name);
}

XRAPI_ATTR XrResult XRAPI_CALL ApplyHapticFeedback(XrSession session, const XrHapticActionInfo* info,
                                                   const XrHapticBaseHeader* feedback) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Feedback arrives as a base header, and its type is the only sign of what really lies behind
    // it. Vibration is the one kind accepted, and this check is what the cast below relies on.
    if (!IsA(info, XR_TYPE_HAPTIC_ACTION_INFO) || !IsA(feedback, XR_TYPE_HAPTIC_VIBRATION)) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    auto action = Lookup<SimAction>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    // XrHapticVibration starts with the same type and next fields as the base header, so after the
    // type check the pointer can be read as the full structure.
    return found->ApplyHaptic(*action, info->subactionPath, *reinterpret_cast<const XrHapticVibration*>(feedback));
}

// No feedback structure is involved: a vibration is stopped by the action and subaction path
// alone, the same pair that ApplyHapticFeedback passes to the session.
XRAPI_ATTR XrResult XRAPI_CALL StopHapticFeedback(XrSession session, const XrHapticActionInfo* info) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_HAPTIC_ACTION_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    auto action = Lookup<SimAction>(info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    return found->StopHaptic(*action, info->subactionPath);
}

} // namespace xrsim::calls
