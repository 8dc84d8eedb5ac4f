#pragma once
// XR devices through the OpenXR loader: an instance and a session on the system's headset, one
// action set with an action for every controller feature on both hands and suggested bindings for
// the Oculus Touch, Valve Index and HTC Vive profiles, grip-pose spaces for the hand anchors, the
// view space for the headset, vibration through the haptic output, and the tracking origin as the
// LOCAL or STAGE reference space. Session state changes become device notifications.
//
// Frames: each poll ends the previous frame if it is still open (with no layers), waits for the
// runtime's next frame, begins it and reads the devices at its predicted display time. With a
// graphics binding the renderer then asks for the eyes' images (BeginEyes), draws them, and
// EndEyes submits them as one projection layer. Without a binding the session is headless
// (XR_MND_headless) and its frames carry no layers.

#include "platform/xr/XRBackend.h"
#include "platform/xr/openxr/OpenXRDevice.h"
#include "platform/xr/openxr/OpenXREyeImage.h"
#include "platform/xr/openxr/OpenXREyeSwapchains.h"
#include "platform/xr/openxr/OpenXRGraphicsBinding.h"
#include "platform/xr/openxr/OpenXRInputSubsystem.h"
#include "platform/xr/openxr/OpenXRSessionStateMapping.h"

#include <openxr/openxr.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class OpenXRBackend : public XRBackend {
public:
    ~OpenXRBackend() override;
    OpenXRBackend(const OpenXRBackend&) = delete;
    OpenXRBackend& operator=(const OpenXRBackend&) = delete;

    // Connects to the active runtime and its headset; nullptr, with the reason in `error` (one line),
    // when there is no runtime, no headset, or the runtime cannot run this kind of session. The
    // loader's own log lines are off unless XR_LOADER_DEBUG is set. Call it before any other thread
    // runs: it sets that variable. `graphics`: the renderer's OpenGL context, current on this thread.
    static std::unique_ptr<OpenXRBackend> Create(std::string& error, const OpenXRGraphicsBinding& graphics = {});

    // How the session stands: running (or not yet begun), ended by the runtime (the user quit the
    // application from the headset's system), or lost (the runtime or the headset went away). An
    // ended or lost session does not come back; the application stops its run.
    enum class SessionEnd { None, Exited, Lost };
    SessionEnd GetSessionEnd() const { return sessionEnd_; }
    // Whether the session runs (frames come); not while the runtime is not ready for it, or has
    // stopped it (the headset taken off) until it is ready again.
    bool IsSessionRunning() const { return sessionRunning_; }
    // Asks the runtime to end the running session, which it then takes through its stopping state
    // (where the backend ends it) to its end (Exited). False when no session runs to be ended.
    bool RequestExit();
    // The runtime's display period of the frames, in seconds: the period it predicted for the last
    // frame, or one refresh before the first; 0 when it is not known yet.
    float GetFramePeriod() const;

    // XRBackend
    void Poll(std::vector<XRDeviceEvent>& events) override;
    const std::vector<std::shared_ptr<XRDeviceSource>>& GetDevices() const override { return sources_; }
    const std::string& GetRuntimeName() const override { return runtimeName_; }
    float GetDisplayRefreshRate() const override { return refreshRate_; }
    bool IsDisplayActive() const override { return facts_.DisplayActive; }
    void GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const override;

    // The session draws images (it has a graphics binding and its swapchains).
    bool HasDisplay() const { return swapchains_ != nullptr; }
    // The eyes' images for the frame begun by the last poll, with the views at its predicted display
    // time; false when the runtime wants nothing drawn for it (not yet visible, or no frame). After a
    // true answer, EndEyes must follow once the images are drawn.
    bool BeginEyes(std::array<OpenXREyeImage, OpenXREyeSwapchains::EyeCount>& eyes);
    // Gives the drawn images back and ends the frame with them as its projection layer.
    void EndEyes();

    // For the devices and the input subsystem.
    bool HasSession() const { return session_ != XR_NULL_HANDLE; }
    bool SupportsReferenceSpace(XrReferenceSpaceType type) const;
    XrReferenceSpaceType GetTrackingSpaceType() const { return trackingSpaceType_; }
    bool UseTrackingSpace(XrReferenceSpaceType type);
    bool ApplyHaptic(XrPath hand, float amplitude, float durationSeconds);

private:
    OpenXRBackend();
    bool Initialize(const OpenXRGraphicsBinding& graphics, std::string& error);
    bool CreateInstance(OpenXRGraphicsBinding::Platform graphics, std::string& error);
    bool CreateActions(std::string& error);
    void SuggestBindings();
    bool CreateSession(const OpenXRGraphicsBinding& graphics, std::string& error);
    XrPath Path(const std::string& text) const;
    std::string PathText(XrPath path) const;

    void HandleEvent(const XrEventDataBuffer& event, std::vector<XRDeviceEvent>& events);
    void EnterState(XrSessionState state, std::vector<XRDeviceEvent>& events);
    void RefreshConnections(std::vector<XRDeviceEvent>& events);
    void BeginFrame();
    void EndFrame(const XrCompositionLayerBaseHeader* layer = nullptr);
    void ReadHeadset();
    void ReadController(std::size_t hand);
    void ReadPose(OpenXRDevice& device, XrSpace space);

    XrInstance instance_ = XR_NULL_HANDLE;
    XrSystemId systemId_ = XR_NULL_SYSTEM_ID;
    XrSession session_ = XR_NULL_HANDLE;
    XrActionSet actionSet_ = XR_NULL_HANDLE;
    std::vector<XrAction> featureActions_;  // parallel to OpenXRFeatureActions()
    XrAction gripPoseAction_ = XR_NULL_HANDLE;
    XrAction hapticAction_ = XR_NULL_HANDLE;
    std::array<XrPath, 2> hands_{XR_NULL_PATH, XR_NULL_PATH};  // left, right
    std::array<XrSpace, 2> gripSpaces_{XR_NULL_HANDLE, XR_NULL_HANDLE};
    XrSpace viewSpace_ = XR_NULL_HANDLE;
    XrSpace trackingSpace_ = XR_NULL_HANDLE;
    XrReferenceSpaceType trackingSpaceType_ = XR_REFERENCE_SPACE_TYPE_LOCAL;
    std::vector<XrReferenceSpaceType> referenceSpaces_;

    OpenXRSessionFacts facts_;
    bool sessionRunning_ = false;
    SessionEnd sessionEnd_ = SessionEnd::None;
    XrTime displayTime_ = 0;
    XrDuration displayPeriod_ = 0;
    bool exitRequested_ = false;
    bool frameOpen_ = false;     // begun, not yet ended
    bool shouldRender_ = false;  // the runtime shows this frame's layers
    std::unique_ptr<OpenXREyeSwapchains> swapchains_;  // with a graphics binding; made in the session
    std::array<XrView, OpenXREyeSwapchains::EyeCount> views_{};  // where this frame's eyes were drawn from
    bool eyesHeld_ = false;

    std::string runtimeName_;
    std::string headsetName_;
    std::string headsetManufacturer_;
    float refreshRate_ = 0.0f;
    PFN_xrGetDisplayRefreshRateFB getDisplayRefreshRate_ = nullptr;

    std::shared_ptr<OpenXRDevice> headset_;
    std::array<std::shared_ptr<OpenXRDevice>, 2> controllers_;
    std::vector<std::shared_ptr<XRDeviceSource>> sources_;
    std::unique_ptr<OpenXRInputSubsystem> subsystem_;
};

// The backend without drawing (a headless session), or nullptr with the reason.
std::unique_ptr<XRBackend> CreateOpenXRBackend(std::string& error);

} // namespace eng
