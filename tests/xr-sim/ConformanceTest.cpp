// The simulated runtime held to OpenXR 1.0's call-order and argument rules, one row per rule: the
// client brings the runtime to the state the rule is about, makes the one call it names, and the
// runtime must answer the rule's result. Misuse changes nothing: where it matters the row goes on
// with the calls that were due and they succeed.

#include "tests/xr-sim/XrClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace xrsim_test {
namespace {

// A row's Call does its own set-up, returns the result of the call under test and may check other
// calls with EXPECT on the way. The last two fields have defaults, so a row names them only when
// it needs a special runtime.
struct Rule {
    const char* What;
    XrResult Expected;
    // The result must be saved when the row goes on with further calls, since only the returned
    // value is compared with Expected.
    std::function<XrResult(XrClient&)> Call;
    Settings Runtime = {};
    // Each extension is on unless a row lists its own; the row about a command of an extension
    // that is off depends on that.
    std::vector<const char*> Extensions = XrClient::AllExtensions();
};

// The returned struct points into the caller's vector, so that vector must live until xrEndFrame
// has been called. With the default argument the count is 0 and the pointer is never followed.
XrFrameEndInfo EndInfo(XrTime time, const std::vector<const XrCompositionLayerBaseHeader*>& layers = {}) {
    auto end = Make<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
    end.displayTime = time;
    end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    end.layerCount = static_cast<std::uint32_t>(layers.size());
    end.layers = layers.data();
    return end;
}

// Passes the runtime's answer back unchecked, so a row can return a refusal as its result.
XrResult Begin(XrClient& c) {
    auto begin = Make<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
    return xrBeginFrame(c.Session(), &begin);
}

XrResult EndSession(XrClient& c) { return xrEndSession(c.Session()); }

// Composition layer structs begin with the same fields as the base header, which makes this view
// of them valid. The void pointer accepts anything, so the caller must pass a real layer.
const XrCompositionLayerBaseHeader* Base(const void* layer) {
    return static_cast<const XrCompositionLayerBaseHeader*>(layer);
}

// A projection layer of freshly shown images, in the stage, for the frame waited for last.
const XrCompositionLayerProjection& ShownProjection(XrClient& c) {
    // Each eye has its own swapchain, and an image is shown in both before the layer is built,
    // because a layer of a swapchain that never released an image is refused.
    const XrSwapchain left = c.Swapchain();
    const XrSwapchain right = c.Swapchain();
    c.ShowImage(left);
    c.ShowImage(right);
    return c.Projection(c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_STAGE), left, right);
}

// Builds a quad that is valid in each respect, so a row that uses it fails only for the reason it
// is about. Each call makes a new local space.
XrCompositionLayerQuad Quad(XrClient& c, XrSwapchain swapchain) {
    auto quad = Make<XrCompositionLayerQuad>(XR_TYPE_COMPOSITION_LAYER_QUAD);
    quad.space = c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_LOCAL);
    quad.eyeVisibility = XR_EYE_VISIBILITY_BOTH;
    quad.subImage.swapchain = swapchain;
    quad.subImage.imageRect = {{0, 0}, {64, 64}};
    // The orientation comes first, as x, y, z, w, then the position: no rotation, one metre
    // straight ahead.
    quad.pose = {{0, 0, 0, 1}, {0, 0, -1}};
    quad.size = {1, 1};
    return quad;
}

// The path itself is dropped, since the rows about spelling need only the result.
XrResult StringToPath(XrClient& c, const char* text) {
    XrPath path = XR_NULL_PATH;
    return xrStringToPath(c.Instance(), text, &path);
}

XrResult ReferenceSpaceWith(XrClient& c, XrQuaternionf orientation) {
    auto info = Make<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    info.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    // Only the orientation varies; the rest of the pose stays as Make left it, so a refusal can be
    // blamed on the quaternion.
    info.poseInReferenceSpace.orientation = orientation;
    XrSpace space = XR_NULL_HANDLE;
    return xrCreateReferenceSpace(c.Session(), &info, &space);
}

// A boolean action for no particular hand. Only its two names vary between rows, and the handle is
// dropped.
XrResult CreateAction(XrClient& c, XrActionSet set, const char* name, const char* localized) {
    XrAction action = XR_NULL_HANDLE;
    return c.TryAction(set, name, localized, XR_ACTION_TYPE_BOOLEAN_INPUT, {}, action);
}

// The right hand's trigger, made for the right hand only, suggested for Oculus Touch and attached to
// a focused session.
struct RightTrigger {
    XrActionSet Set;
    XrAction Trigger;
};

// The order matters: the action and its binding are made first, then the session is brought to
// focus, and attaching comes last because it closes the set to new actions and bindings.
RightTrigger AttachRightTrigger(XrClient& c) {
    RightTrigger t{c.ActionSet("input", "Input"), XR_NULL_HANDLE};
    t.Trigger = c.Action(t.Set, "trigger", XR_ACTION_TYPE_FLOAT_INPUT, {c.Path("/user/hand/right")});
    EXPECT_EQ(c.Suggest("/interaction_profiles/oculus/touch_controller",
                        {{t.Trigger, "/user/hand/right/input/trigger/value"}}),
              XR_SUCCESS);
    c.RunToFocused();
    c.Attach({t.Set});
    return t;
}

// The value read is ignored; the rows ask only whether this action may be read for this path.
XrResult ReadFloat(XrClient& c, XrAction action, XrPath subaction) {
    auto get = Make<XrActionStateGetInfo>(XR_TYPE_ACTION_STATE_GET_INFO);
    get.action = action;
    get.subactionPath = subaction;
    auto state = Make<XrActionStateFloat>(XR_TYPE_ACTION_STATE_FLOAT);
    return xrGetActionStateFloat(c.Session(), &get, &state);
}

// Its length is 2. Scaled to 1 it would be the identity, so the length is the only thing wrong
// with it.
const XrQuaternionf NotUnit{0, 0, 0, 2};

// Each row runs on a client of its own, so none depends on the rows above it and they may be
// reordered. The result after the row's name is what its lambda must return.
const Rule Rules[] = {
    // ---- the frame loop
    {"xrWaitFrame before the session begins", XR_ERROR_SESSION_NOT_RUNNING,
     [](XrClient& c) {
         // The session is created but not begun, which is the whole fault here: the wait itself is
         // well formed.
         c.CreateSession();
         auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
         auto state = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
         return xrWaitFrame(c.Session(), &wait, &state);
     }},
    {"xrBeginFrame without xrWaitFrame", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         const XrResult result = Begin(c);
         // A complete frame afterwards shows that the refused begin left the frame loop as it was.
         c.Frame();
         return result;
     }},
    {"a second xrBeginFrame for one xrWaitFrame", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         // One wait allows one begin. The first frame stays open through the refusal, so it can
         // still be ended.
         const XrResult result = Begin(c);
         EXPECT_EQ(c.EndFrame(), XR_SUCCESS);
         return result;
     }},
    {"xrBeginFrame while the previous frame is open", XR_FRAME_DISCARDED,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         // Waiting for the next frame is allowed while this one is open. The begin that follows
         // gives up the older frame and says so with a success code, not an error.
         c.WaitFrame();
         const XrResult result = Begin(c);
         EXPECT_EQ(c.EndFrame(), XR_SUCCESS);  // the newer frame is the one open
         return result;
     }},
    {"xrEndFrame without xrBeginFrame", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         const XrResult result = c.EndFrame();
         // The refused end does not use up the waited frame, which can still be begun and ended as
         // usual.
         c.BeginFrame();
         EXPECT_EQ(c.EndFrame(), XR_SUCCESS);
         return result;
     }},
    {"xrEndFrame twice for one frame", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         // Frame() has already ended its frame, so the next end finds none open.
         c.Frame();
         return c.EndFrame();
     }},
    {"xrEndFrame at display time 0", XR_ERROR_TIME_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         // Time 0 is never a valid display time. There are no layers and the blend mode is
         // supported, so nothing else can be refused.
         const XrFrameEndInfo end = EndInfo(0);
         const XrResult result = xrEndFrame(c.Session(), &end);
         EXPECT_EQ(c.EndFrame(), XR_SUCCESS);  // the frame stayed open
         return result;
     }},
    {"xrEndFrame with a blend mode the headset lacks", XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         // The real display time of the waited frame is used, so the blend mode is the only fault.
         XrFrameEndInfo end = EndInfo(c.LastDisplayTime());
         end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_ADDITIVE;
         return xrEndFrame(c.Session(), &end);
     }},
    {"xrLocateViews at time 0", XR_ERROR_TIME_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         auto locate = Make<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
         locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
         locate.space = c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_LOCAL);
         auto state = Make<XrViewState>(XR_TYPE_VIEW_STATE);
         // The array has room for both eyes and the view type and space are valid, which leaves
         // the unset time as the reason for the refusal.
         XrView views[2] = {Make<XrView>(XR_TYPE_VIEW), Make<XrView>(XR_TYPE_VIEW)};
         std::uint32_t count = 0;
         return xrLocateViews(c.Session(), &locate, &state, 2, &count, views);
     }},
    {"xrLocateSpace at time 0", XR_ERROR_TIME_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         auto location = Make<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
         // Both spaces are valid and the 0 between them and the output is the time, the only wrong
         // argument.
         return xrLocateSpace(c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_VIEW),
                              c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_LOCAL), 0, &location);
     }},
    {"more layers than maxLayerCount", XR_ERROR_LAYER_LIMIT_EXCEEDED,
     [](XrClient& c) {
         c.RunToFocused();
         auto system = Make<XrSystemProperties>(XR_TYPE_SYSTEM_PROPERTIES);
         EXPECT_EQ(xrGetSystemProperties(c.Instance(), c.System(), &system), XR_SUCCESS);
         c.WaitFrame();
         c.BeginFrame();
         const XrSwapchain swapchain = c.Swapchain();
         c.ShowImage(swapchain);
         const XrCompositionLayerQuad quad = Quad(c, swapchain);
         // The limit is read from the runtime, so the row holds whatever its value: at 16, say, it
         // sends 17 layers. They all point to the same valid quad, so only their number is wrong.
         const std::vector<const XrCompositionLayerBaseHeader*> layers(system.graphicsProperties.maxLayerCount + 1,
                                                                       Base(&quad));
         return c.EndFrame(layers);
     }},
    {"a projection view whose orientation is not a unit quaternion", XR_ERROR_POSE_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         const XrCompositionLayerProjection& layer = ShownProjection(c);
         // Only the second view is spoiled. The first stays valid, so a runtime that checked just
         // one view would fail this row.
         const_cast<XrCompositionLayerProjectionView&>(layer.views[1]).pose.orientation = NotUnit;
         return c.EndFrame({Base(&layer)});
     }},
    {"a layer of a swapchain that never released an image", XR_ERROR_LAYER_INVALID,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         // The swapchain is passed on straight after it is made, with no image ever shown in it.
         const XrCompositionLayerQuad quad = Quad(c, c.Swapchain());
         return c.EndFrame({Base(&quad)});
     }},
    {"a quad layer beside the projection (core layers)", XR_SUCCESS,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         const XrSwapchain panel = c.Swapchain();
         c.ShowImage(panel);
         const XrCompositionLayerQuad quad = Quad(c, panel);
         // The projection is built while the arguments are put together, after the wait, because
         // it belongs to the frame waited for last.
         return c.EndFrame({Base(&ShownProjection(c)), Base(&quad)});
     }},
    {"a layer of a swapchain with a newer image acquired (it shows the last released)", XR_SUCCESS,
     [](XrClient& c) {
         c.RunToFocused();
         c.WaitFrame();
         c.BeginFrame();
         const XrSwapchain panel = c.Swapchain();
         c.ShowImage(panel);
         // The second image is held and never released, so the layer must fall back on the first
         // one, which ShowImage released.
         c.AcquireAndWait(panel);
         const XrCompositionLayerQuad quad = Quad(c, panel);
         return c.EndFrame({Base(&quad)});
     }},
    // ---- swapchains
    {"xrReleaseSwapchainImage before xrWaitSwapchainImage", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         // The swapchain rows only create the session. Acquiring, waiting and releasing do not
         // need it to be running.
         c.CreateSession();
         const XrSwapchain swapchain = c.Swapchain();
         std::uint32_t index = 0;
         // The image is acquired but not waited for, so it may not be released yet.
         EXPECT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
         return xrReleaseSwapchainImage(swapchain, nullptr);
     }},
    {"xrWaitSwapchainImage with no image acquired", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.CreateSession();
         auto wait = Make<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
         // An endless timeout rules out a time-out as the answer: the runtime has to see that
         // there is nothing to wait for.
         wait.timeout = XR_INFINITE_DURATION;
         return xrWaitSwapchainImage(c.Swapchain(), &wait);
     }},
    {"xrWaitSwapchainImage twice for one image", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.CreateSession();
         const XrSwapchain swapchain = c.Swapchain();
         c.AcquireAndWait(swapchain);
         auto wait = Make<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
         wait.timeout = XR_INFINITE_DURATION;
         // The only acquired image has been waited for already. The refusal leaves it held, so its
         // release is still due on the next line.
         const XrResult result = xrWaitSwapchainImage(swapchain, &wait);
         c.Release(swapchain);
         return result;
     }},
    {"xrReleaseSwapchainImage with no image acquired", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.CreateSession();
         return xrReleaseSwapchainImage(c.Swapchain(), nullptr);
     }},
    {"xrAcquireSwapchainImage with every image held", XR_ERROR_CALL_ORDER_INVALID,
     [](XrClient& c) {
         c.CreateSession();
         const XrSwapchain swapchain = c.Swapchain();
         std::uint32_t count = 0;
         EXPECT_EQ(xrEnumerateSwapchainImages(swapchain, 0, &count, nullptr), XR_SUCCESS);
         std::uint32_t index = 0;
         // Takes each image once without releasing any. With three images, for example, three
         // calls succeed and the one after the loop is the fourth.
         for (std::uint32_t i = 0; i < count; ++i) EXPECT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
         return xrAcquireSwapchainImage(swapchain, nullptr, &index);
     }},
    // ---- sessions
    {"xrCreateSession with OpenGL before its graphics requirements", XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING,
     [](XrClient& c) { return c.TryCreateSession(XrClient::Graphics::Egl); }},
    {"a second session while one exists", XR_ERROR_LIMIT_REACHED,
     [](XrClient& c) {
         c.CreateSession();
         const XrSession first = c.Session();
         const XrResult result = c.TryCreateSession(XrClient::Graphics::Headless);
         // The failed attempt must not replace or lose the session the client already has.
         EXPECT_EQ(c.Session(), first);
         return result;
     }},
    {"xrBeginSession before READY", XR_ERROR_SESSION_NOT_READY,
     [](XrClient& c) {
         c.CreateSession();
         auto info = Make<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
         info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
         // The call follows creation at once, and the delay set for this row keeps the session
         // from becoming ready first. Without it the begin might succeed.
         return xrBeginSession(c.Session(), &info);
     },
     {{"XR_SIM_READY_DELAY", "60"}}},
    {"xrBeginSession while running", XR_ERROR_SESSION_RUNNING,
     [](XrClient& c) {
         // A focused session has been begun already, so beginning it again is refused even with
         // valid arguments.
         c.RunToFocused();
         auto info = Make<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
         info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
         return xrBeginSession(c.Session(), &info);
     }},
    {"xrEndSession while focused", XR_ERROR_SESSION_NOT_STOPPING,
     [](XrClient& c) {
         c.RunToFocused();
         // A running session may be ended only once it is stopping. The refusal does not stop it,
         // as the frame after it shows.
         const XrResult result = EndSession(c);
         c.Frame();  // still running
         return result;
     }},
    {"xrEndSession before the session began", XR_ERROR_SESSION_NOT_RUNNING,
     [](XrClient& c) {
         // The same call as in the row before, but on a session that never began, gets a different
         // error: not running is told apart from not stopping.
         c.CreateSession();
         return EndSession(c);
     }},
    {"xrRequestExitSession before the session began", XR_ERROR_SESSION_NOT_RUNNING,
     [](XrClient& c) {
         c.CreateSession();
         return xrRequestExitSession(c.Session());
     }},
    {"a destroyed session's handle (a new session has another)", XR_ERROR_HANDLE_INVALID,
     [](XrClient& c) {
         c.CreateSession(XrClient::Graphics::Headless);
         // The old handle is kept past the destruction on purpose. A new session takes its place
         // before the handle is used, so the row would also catch a runtime that hands out the
         // same value again.
         const XrSession old = c.Session();
         c.DestroySession();
         c.CreateSession(XrClient::Graphics::Headless);
         EXPECT_NE(c.Session(), old);
         // Handles of different kinds must differ too. The two types cannot be compared directly,
         // so both are turned into numbers.
         EXPECT_NE(reinterpret_cast<std::uint64_t>(c.Session()), reinterpret_cast<std::uint64_t>(c.Instance()));
         return xrRequestExitSession(old);
     }},
    {"events of a destroyed session are never delivered", XR_EVENT_UNAVAILABLE,
     [](XrClient& c) {
         c.CreateSession(XrClient::Graphics::Headless);  // IDLE and READY are queued
         // Destroying the session has to drop its waiting events as well, so the poll finds the
         // queue empty.
         c.DestroySession();
         auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
         return xrPollEvent(c.Instance(), &event);
     }},
    // ---- paths
    {"a path with an empty element", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return StringToPath(c, "/user//hand"); }},
    {"a path with a slash at its end", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return StringToPath(c, "/user/hand/"); }},
    {"a path in upper case", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return StringToPath(c, "/user/Hand/left"); }},
    {"a path with a . element", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return StringToPath(c, "/user/./hand"); }},
    {"a path with a .. element", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return StringToPath(c, "/user/../hand"); }},
    {"a path with a space", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return StringToPath(c, "/user/hand left"); }},
    {"a relative path", XR_ERROR_PATH_FORMAT_INVALID, [](XrClient& c) { return StringToPath(c, "user/hand"); }},
    {"the text of a path never made", XR_ERROR_PATH_INVALID,
     [](XrClient& c) {
         std::uint32_t count = 0;
         // No path was made by this client, so the value names none. Asking only for the length is
         // refused in the same way as asking for the text.
         return xrPathToString(c.Instance(), 0xDEAD, 0, &count, nullptr);
     }},
    // ---- action sets and actions
    {"an action set name in use", XR_ERROR_NAME_DUPLICATED,
     [](XrClient& c) {
         c.ActionSet("input", "Input");
         XrActionSet set = XR_NULL_HANDLE;
         // The localized name is different, so only the plain name collides. The next row turns
         // this round.
         return c.TryActionSet("input", "Other input", set);
     }},
    {"an action set's localized name in use", XR_ERROR_LOCALIZED_NAME_DUPLICATED,
     [](XrClient& c) {
         c.ActionSet("input", "Input");
         XrActionSet set = XR_NULL_HANDLE;
         return c.TryActionSet("other", "Input", set);
     }},
    {"an action set name with upper case", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) {
         XrActionSet set = XR_NULL_HANDLE;
         return c.TryActionSet("Input", "Input", set);
     }},
    {"an empty action set name", XR_ERROR_NAME_INVALID,
     [](XrClient& c) {
         XrActionSet set = XR_NULL_HANDLE;
         return c.TryActionSet("", "Input", set);
     }},
    {"an empty localized action set name", XR_ERROR_LOCALIZED_NAME_INVALID,
     [](XrClient& c) {
         XrActionSet set = XR_NULL_HANDLE;
         return c.TryActionSet("input", "", set);
     }},
    {"an action name in use in its set", XR_ERROR_NAME_DUPLICATED,
     [](XrClient& c) {
         const XrActionSet set = c.ActionSet("input", "Input");
         EXPECT_EQ(CreateAction(c, set, "select", "Select"), XR_SUCCESS);
         // The rows on duplicate names keep the other name different, so the error tells which of
         // the two was taken. The first creation is checked to succeed, or there would be nothing
         // to collide with.
         return CreateAction(c, set, "select", "Choose");
     }},
    {"an action's localized name in use in its set", XR_ERROR_LOCALIZED_NAME_DUPLICATED,
     [](XrClient& c) {
         const XrActionSet set = c.ActionSet("input", "Input");
         EXPECT_EQ(CreateAction(c, set, "select", "Select"), XR_SUCCESS);
         return CreateAction(c, set, "choose", "Select");
     }},
    {"an action name with a space", XR_ERROR_PATH_FORMAT_INVALID,
     [](XrClient& c) { return CreateAction(c, c.ActionSet("input", "Input"), "select it", "Select"); }},
    {"an empty localized action name", XR_ERROR_LOCALIZED_NAME_INVALID,
     [](XrClient& c) { return CreateAction(c, c.ActionSet("input", "Input"), "select", ""); }},
    {"an action for a path that is no top-level user path", XR_ERROR_PATH_UNSUPPORTED,
     [](XrClient& c) {
         XrAction action = XR_NULL_HANDLE;
         // The path is well formed and lies under a hand, but it names a part of the hand's input
         // and not the hand itself.
         return c.TryAction(c.ActionSet("input", "Input"), "select", "Select", XR_ACTION_TYPE_BOOLEAN_INPUT,
                            {c.Path("/user/hand/left/input")}, action);
     }},
    {"bindings for an interaction profile that does not exist", XR_ERROR_PATH_UNSUPPORTED,
     [](XrClient& c) {
         const XrAction a = c.Action(c.ActionSet("input", "Input"), "select", XR_ACTION_TYPE_BOOLEAN_INPUT, {});
         return c.Suggest("/interaction_profiles/vantrel/wand", {{a, "/user/hand/right/input/select/click"}});
     }},
    {"a binding path the profile does not have", XR_ERROR_PATH_UNSUPPORTED,
     [](XrClient& c) {
         const XrAction a = c.Action(c.ActionSet("input", "Input"), "select", XR_ACTION_TYPE_BOOLEAN_INPUT, {});
         // The Touch controller has its X button on the left hand only, so the right hand has no
         // such path although the profile is known.
         return c.Suggest("/interaction_profiles/oculus/touch_controller", {{a, "/user/hand/right/input/x/click"}});
     }},
    {"a binding outside the action's top-level paths", XR_ERROR_PATH_UNSUPPORTED,
     [](XrClient& c) {
         // The action is limited to the right hand. The binding below exists in the profile but
         // belongs to the left, so the limit alone refuses it.
         const XrAction a = c.Action(c.ActionSet("input", "Input"), "select", XR_ACTION_TYPE_BOOLEAN_INPUT,
                                     {c.Path("/user/hand/right")});
         return c.Suggest("/interaction_profiles/khr/simple_controller", {{a, "/user/hand/left/input/select/click"}});
     }},
    {"an action read for a path it was not made with", XR_ERROR_PATH_UNSUPPORTED,
     [](XrClient& c) {
         const RightTrigger t = AttachRightTrigger(c);
         // The same read for the right hand succeeds first, which shows that the path is what
         // makes the next one fail.
         EXPECT_EQ(ReadFloat(c, t.Trigger, c.Path("/user/hand/right")), XR_SUCCESS);
         return ReadFloat(c, t.Trigger, c.Path("/user/hand/left"));
     }},
    {"an action read as another type", XR_ERROR_ACTION_TYPE_MISMATCH,
     [](XrClient& c) {
         const RightTrigger t = AttachRightTrigger(c);
         auto get = Make<XrActionStateGetInfo>(XR_TYPE_ACTION_STATE_GET_INFO);
         get.action = t.Trigger;
         // The trigger was made as a float action, and reading it as a boolean is refused rather
         // than converted.
         auto state = Make<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
         return xrGetActionStateBoolean(c.Session(), &get, &state);
     }},
    {"an action read before its set is attached", XR_ERROR_ACTIONSET_NOT_ATTACHED,
     [](XrClient& c) {
         const XrAction a = c.Action(c.ActionSet("input", "Input"), "trigger", XR_ACTION_TYPE_FLOAT_INPUT, {});
         // The session is focused, so the read fails only because the set was never attached.
         c.RunToFocused();
         return ReadFloat(c, a, XR_NULL_PATH);
     }},
    {"xrSyncActions naming a set not attached", XR_ERROR_ACTIONSET_NOT_ATTACHED,
     [](XrClient& c) {
         const RightTrigger t = AttachRightTrigger(c);
         const XrActionSet other = c.ActionSet("other", "Other");
         // The attached set syncs alone. Added to the list below, the other set makes the whole
         // call fail, although the first one is still valid.
         EXPECT_EQ(c.Sync({t.Set}), XR_SUCCESS);
         return c.Sync({t.Set, other});
     }},
    {"an action made in an attached set", XR_ERROR_ACTIONSETS_ALREADY_ATTACHED,
     [](XrClient& c) { return CreateAction(c, AttachRightTrigger(c).Set, "grip", "Grip"); }},
    {"bindings suggested after a set is attached", XR_ERROR_ACTIONSETS_ALREADY_ATTACHED,
     [](XrClient& c) {
         const RightTrigger t = AttachRightTrigger(c);
         // The binding is for a second profile and is sound in itself; it only comes too late. An
         // application must suggest for each profile before it attaches.
         return c.Suggest("/interaction_profiles/valve/index_controller", {{t.Trigger, "/user/hand/right/input/trigger/value"}});
     }},
    {"sets attached a second time", XR_ERROR_ACTIONSETS_ALREADY_ATTACHED,
     [](XrClient& c) {
         const RightTrigger t = AttachRightTrigger(c);
         auto info = Make<XrSessionActionSetsAttachInfo>(XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO);
         info.countActionSets = 1;
         // Even the very same set is refused, since a session accepts one attachment and not one
         // per set.
         info.actionSets = &t.Set;
         return xrAttachSessionActionSets(c.Session(), &info);
     }},
    // ---- poses
    {"a reference space whose orientation is not a unit quaternion", XR_ERROR_POSE_INVALID,
     [](XrClient& c) {
         c.CreateSession();
         return ReferenceSpaceWith(c, NotUnit);
     }},
    {"an action space whose orientation is not a unit quaternion", XR_ERROR_POSE_INVALID,
     [](XrClient& c) {
         const XrAction pose = c.Action(c.ActionSet("input", "Input"), "grip", XR_ACTION_TYPE_POSE_INPUT, {});
         c.CreateSession();
         auto info = Make<XrActionSpaceCreateInfo>(XR_TYPE_ACTION_SPACE_CREATE_INFO);
         info.action = pose;
         // A near miss: the squares add up to 0.25 + 0.25 + 0.25 + 0.36 = 1.11, a length of about
         // 1.05. A check that caught only gross errors such as length 2 would let this through.
         info.poseInActionSpace.orientation = {0.5f, 0.5f, 0.5f, 0.6f};
         XrSpace space = XR_NULL_HANDLE;
         return xrCreateActionSpace(c.Session(), &info, &space);
     }},
    // ---- commands
    {"an extension's command when the extension was not enabled", XR_ERROR_FUNCTION_UNSUPPORTED,
     [](XrClient& c) {
         PFN_xrVoidFunction function = nullptr;
         // The runtime offers this command, but this client enables only the headless extension,
         // so the name must stay unknown to it.
         return xrGetInstanceProcAddr(c.Instance(), "xrGetOpenGLGraphicsRequirementsKHR", &function);
     },
     {},
     {XR_MND_HEADLESS_EXTENSION_NAME}},
    {"a refresh rate the display does not offer", XR_ERROR_DISPLAY_REFRESH_RATE_UNSUPPORTED_FB,
     [](XrClient& c) {
         c.CreateSession(XrClient::Graphics::Headless);
         // An extension's command is fetched by name at run time, and the row can call it because
         // the default list enables the extension.
         auto request = reinterpret_cast<PFN_xrRequestDisplayRefreshRateFB>(c.Proc("xrRequestDisplayRefreshRateFB"));
         return request(c.Session(), 61.0f);
     }},
};

TEST(SimulatedRuntimeConformance, EveryRuleGetsItsResult) {
    for (const Rule& rule : Rules) {
        SCOPED_TRACE(rule.What);
        // Each rule gets a new instance with its own settings and extensions. It is destroyed at
        // the end of the round, before the next one is made, since the runtime has one instance at
        // a time.
        XrClient client(rule.Runtime, rule.Extensions);
        // Results are compared by name, so a failure prints readable names beside the row's text
        // from the trace. EXPECT lets the remaining rules run after one fails.
        EXPECT_EQ(ResultName(rule.Call(client)), ResultName(rule.Expected));
    }
}

} // namespace
} // namespace xrsim_test
