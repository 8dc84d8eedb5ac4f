/*
 * Declares the functions that an application's OpenXR calls end up in, under the commands' names
 * without their xr prefix, so they stay apart from the prototypes in openxr.h. Control comes in
 * through the dispatch table, whose wrapper calls the function and records a failed result. Work
 * runs down a chain of handles: an instance first, a session made from it, then that session's
 * spaces and swapchains, while action sets hang from the instance until a session attaches them.
 * The OpenGL macro has to stand before the platform header, or the OpenGL structure used below is
 * not declared. A new command needs a declaration here, a definition and a table entry.
 */
#pragma once
// The simulated runtime's OpenXR entry points: every command of OpenXR 1.0 and of the extensions it
// offers. SimDispatch.cpp hands them to the loader by name.

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <cstdint>

namespace xrsim::calls {

// Instance and system (SimInstanceCalls.cpp).
XRAPI_ATTR XrResult XRAPI_CALL EnumerateInstanceExtensionProperties(const char* layer, std::uint32_t capacity,
                                                                     std::uint32_t* count, XrExtensionProperties* out);
// One of the commands that can be resolved with a null instance, since none exists yet. The
// extensions enabled through info decide which extension commands GetInstanceProcAddr later hands
// out for this instance.
XRAPI_ATTR XrResult XRAPI_CALL CreateInstance(const XrInstanceCreateInfo* info, XrInstance* instance);
// In OpenXR a handle's children go with it, so sessions and action sets made from the instance
// must not be used afterwards.
XRAPI_ATTR XrResult XRAPI_CALL DestroyInstance(XrInstance instance);
XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProperties(XrInstance instance, XrInstanceProperties* properties);
// OpenXR answers an empty queue with XR_EVENT_UNAVAILABLE, which is a success code, so an
// application that polls every frame does not fill the record with errors.
XRAPI_ATTR XrResult XRAPI_CALL PollEvent(XrInstance instance, XrEventDataBuffer* event);
// An array parameter is only a pointer in C++, so the size in brackets is not enforced: the caller
// must really supply that many characters. The same holds for StructureTypeToString with its own
// constant.
XRAPI_ATTR XrResult XRAPI_CALL ResultToString(XrInstance instance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]);
XRAPI_ATTR XrResult XRAPI_CALL StructureTypeToString(XrInstance instance, XrStructureType value,
                                                     char buffer[XR_MAX_STRUCTURE_NAME_SIZE]);
// The system is a plain id, not a handle, so it cannot be found with Lookup and travels beside the
// instance in later calls. SimSystemId is 1, which keeps it apart from XR_NULL_SYSTEM_ID, 0.
XRAPI_ATTR XrResult XRAPI_CALL GetSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* system);
XRAPI_ATTR XrResult XRAPI_CALL GetSystemProperties(XrInstance instance, XrSystemId system,
                                                   XrSystemProperties* properties);
XRAPI_ATTR XrResult XRAPI_CALL EnumerateEnvironmentBlendModes(XrInstance instance, XrSystemId system,
                                                              XrViewConfigurationType type, std::uint32_t capacity,
                                                              std::uint32_t* count, XrEnvironmentBlendMode* out);
XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurations(XrInstance instance, XrSystemId system,
                                                           std::uint32_t capacity, std::uint32_t* count,
                                                           XrViewConfigurationType* out);
XRAPI_ATTR XrResult XRAPI_CALL GetViewConfigurationProperties(XrInstance instance, XrSystemId system,
                                                              XrViewConfigurationType type,
                                                              XrViewConfigurationProperties* properties);
// Unlike the enumerations of plain enum values above, the elements here are typed structures, so
// under OpenXR's rules the caller sets type and next in each one before the second call.
XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurationViews(XrInstance instance, XrSystemId system,
                                                               XrViewConfigurationType type, std::uint32_t capacity,
                                                               std::uint32_t* count, XrViewConfigurationView* out);
// A path becomes a 64-bit number that is compared as a number from then on, as SimAction::Allows
// does. XR_NULL_PATH, 0, stands for no path.
XRAPI_ATTR XrResult XRAPI_CALL StringToPath(XrInstance instance, const char* text, XrPath* path);
// The count includes the terminating zero, so "/user/hand/left", 15 characters, takes a capacity
// of 16.
XRAPI_ATTR XrResult XRAPI_CALL PathToString(XrInstance instance, XrPath path, std::uint32_t capacity,
                                            std::uint32_t* count, char* buffer);
// Resolves only for an instance that enabled the OpenGL extension. OpenXR expects an application
// to call it before it creates a session with an OpenGL binding.
XRAPI_ATTR XrResult XRAPI_CALL GetOpenGLGraphicsRequirementsKHR(XrInstance instance, XrSystemId system,
                                                                XrGraphicsRequirementsOpenGLKHR* requirements);

// Sessions and the display's refresh rate (SimSessionCalls.cpp).
XRAPI_ATTR XrResult XRAPI_CALL CreateSession(XrInstance instance, const XrSessionCreateInfo* info, XrSession* session);
XRAPI_ATTR XrResult XRAPI_CALL DestroySession(XrSession session);
XRAPI_ATTR XrResult XRAPI_CALL BeginSession(XrSession session, const XrSessionBeginInfo* info);
// Ending is not destroying: the session handle stays valid, and OpenXR allows the call only once
// the session has reached its stopping state.
XRAPI_ATTR XrResult XRAPI_CALL EndSession(XrSession session);
// This only asks for the end. The application still has to follow the state events from PollEvent
// and call EndSession when told to stop.
XRAPI_ATTR XrResult XRAPI_CALL RequestExitSession(XrSession session);
XRAPI_ATTR XrResult XRAPI_CALL EnumerateDisplayRefreshRatesFB(XrSession session, std::uint32_t capacity,
                                                              std::uint32_t* count, float* rates);
// This and the other two refresh rate commands resolve only when the instance enabled the display
// refresh rate extension.
XRAPI_ATTR XrResult XRAPI_CALL GetDisplayRefreshRateFB(XrSession session, float* rate);
XRAPI_ATTR XrResult XRAPI_CALL RequestDisplayRefreshRateFB(XrSession session, float rate);

// Spaces and views (SimSpaceCalls.cpp).
XRAPI_ATTR XrResult XRAPI_CALL EnumerateReferenceSpaces(XrSession session, std::uint32_t capacity,
                                                        std::uint32_t* count, XrReferenceSpaceType* out);
XRAPI_ATTR XrResult XRAPI_CALL CreateReferenceSpace(XrSession session, const XrReferenceSpaceCreateInfo* info,
                                                    XrSpace* space);
// OpenXR has a success code, XR_SPACE_BOUNDS_UNAVAILABLE, for a space without bounds, so
// XR_SUCCEEDED alone does not tell the caller that the rectangle is usable.
XRAPI_ATTR XrResult XRAPI_CALL GetReferenceSpaceBoundsRect(XrSession session, XrReferenceSpaceType type,
                                                           XrExtent2Df* bounds);
// Ties a pose action to a space. GetActionStatePose tells whether the action is active, and
// LocateSpace on this space tells where it is.
XRAPI_ATTR XrResult XRAPI_CALL CreateActionSpace(XrSession session, const XrActionSpaceCreateInfo* info,
                                                 XrSpace* space);
// No session is passed; both spaces are handles of their own. The location's flags say which parts
// of the pose are valid, so a successful result is not enough to use it.
XRAPI_ATTR XrResult XRAPI_CALL LocateSpace(XrSpace space, XrSpace base, XrTime time, XrSpaceLocation* location);
XRAPI_ATTR XrResult XRAPI_CALL DestroySpace(XrSpace space);
XRAPI_ATTR XrResult XRAPI_CALL LocateViews(XrSession session, const XrViewLocateInfo* info, XrViewState* state,
                                           std::uint32_t capacity, std::uint32_t* count, XrView* views);

// Swapchains (SimSwapchainCalls.cpp).
XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainFormats(XrSession session, std::uint32_t capacity,
                                                         std::uint32_t* count, std::int64_t* formats);
XRAPI_ATTR XrResult XRAPI_CALL CreateSwapchain(XrSession session, const XrSwapchainCreateInfo* info,
                                               XrSwapchain* swapchain);
XRAPI_ATTR XrResult XRAPI_CALL DestroySwapchain(XrSwapchain swapchain);
// The images pointer is typed as the base header, but the array holds the graphics API's own
// structure. In a 64-bit build the header takes 16 bytes and the OpenGL image 24, so stepping by
// the header's size would miss the second element.
XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainImages(XrSwapchain swapchain, std::uint32_t capacity,
                                                        std::uint32_t* count, XrSwapchainImageBaseHeader* images);
// An image goes through acquire, wait and release in that order, and index tells which of the
// enumerated images it is.
XRAPI_ATTR XrResult XRAPI_CALL AcquireSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageAcquireInfo* info,
                                                     std::uint32_t* index);
// A wait that runs out is XR_TIMEOUT_EXPIRED in OpenXR, a success code, and the image must not be
// written to until a later wait succeeds.
XRAPI_ATTR XrResult XRAPI_CALL WaitSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageWaitInfo* info);
XRAPI_ATTR XrResult XRAPI_CALL ReleaseSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageReleaseInfo* info);

// Frames (SimFrameCalls.cpp).
XRAPI_ATTR XrResult XRAPI_CALL WaitFrame(XrSession session, const XrFrameWaitInfo* info, XrFrameState* state);
// A frame goes through wait, begin and end. Beginning again without an end is answered in OpenXR
// by XR_FRAME_DISCARDED, a success code.
XRAPI_ATTR XrResult XRAPI_CALL BeginFrame(XrSession session, const XrFrameBeginInfo* info);
XRAPI_ATTR XrResult XRAPI_CALL EndFrame(XrSession session, const XrFrameEndInfo* info);

// Actions (SimActionCalls.cpp).
XRAPI_ATTR XrResult XRAPI_CALL CreateActionSet(XrInstance instance, const XrActionSetCreateInfo* info,
                                               XrActionSet* set);
XRAPI_ATTR XrResult XRAPI_CALL DestroyActionSet(XrActionSet set);
XRAPI_ATTR XrResult XRAPI_CALL CreateAction(XrActionSet set, const XrActionCreateInfo* info, XrAction* action);
XRAPI_ATTR XrResult XRAPI_CALL DestroyAction(XrAction action);
XRAPI_ATTR XrResult XRAPI_CALL SuggestInteractionProfileBindings(XrInstance instance,
                                                                 const XrInteractionProfileSuggestedBinding* suggested);
// An attached set takes no more actions, so an application must create all of a set's actions
// before this call.
XRAPI_ATTR XrResult XRAPI_CALL AttachSessionActionSets(XrSession session, const XrSessionActionSetsAttachInfo* info);
XRAPI_ATTR XrResult XRAPI_CALL GetCurrentInteractionProfile(XrSession session, XrPath topLevel,
                                                            XrInteractionProfileState* state);
XRAPI_ATTR XrResult XRAPI_CALL GetActionStateBoolean(XrSession session, const XrActionStateGetInfo* info,
                                                     XrActionStateBoolean* state);
XRAPI_ATTR XrResult XRAPI_CALL GetActionStateFloat(XrSession session, const XrActionStateGetInfo* info,
                                                   XrActionStateFloat* state);
XRAPI_ATTR XrResult XRAPI_CALL GetActionStateVector2f(XrSession session, const XrActionStateGetInfo* info,
                                                      XrActionStateVector2f* state);
XRAPI_ATTR XrResult XRAPI_CALL GetActionStatePose(XrSession session, const XrActionStateGetInfo* info,
                                                  XrActionStatePose* state);
// The action state readers report the state relative to the last sync, so an application calls
// this before it reads, usually once a frame.
XRAPI_ATTR XrResult XRAPI_CALL SyncActions(XrSession session, const XrActionsSyncInfo* info);
XRAPI_ATTR XrResult XRAPI_CALL EnumerateBoundSourcesForAction(XrSession session,
                                                              const XrBoundSourcesForActionEnumerateInfo* info,
                                                              std::uint32_t capacity, std::uint32_t* count,
                                                              XrPath* sources);
XRAPI_ATTR XrResult XRAPI_CALL GetInputSourceLocalizedName(XrSession session,
                                                           const XrInputSourceLocalizedNameGetInfo* info,
                                                           std::uint32_t capacity, std::uint32_t* count, char* buffer);
XRAPI_ATTR XrResult XRAPI_CALL ApplyHapticFeedback(XrSession session, const XrHapticActionInfo* info,
                                                   const XrHapticBaseHeader* feedback);
XRAPI_ATTR XrResult XRAPI_CALL StopHapticFeedback(XrSession session, const XrHapticActionInfo* info);

} // namespace xrsim::calls
