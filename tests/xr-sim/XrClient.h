#pragma once
// An OpenXR application of the tests' own on the simulated runtime, through Debian's loader and
// nothing of the engine: it brings the runtime to the state a test needs (a session running and
// focused, a swapchain with an image shown, actions attached) so the test can then make the one
// call it checks. Every step on the way is asserted. Without the validation layer: these tests hold
// the runtime itself to OpenXR's rules.

#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <EGL/egl.h>
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng::gl {
class EglOffscreenContext;
}

namespace xrsim_test {

template <class T> T Make(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

// XR_SIM_* settings for a client's runtime, as name and value.
using Settings = std::vector<std::pair<std::string, std::string>>;

class XrClient {
public:
    enum class Graphics { Headless, Egl };

    // Every extension the runtime offers.
    static std::vector<const char*> AllExtensions();

    // An instance with `extensions` on a runtime set up by `settings` (the others at their
    // defaults, frames at 1000 Hz and small eyes so tests run fast).
    explicit XrClient(const Settings& settings = {}, const std::vector<const char*>& extensions = AllExtensions());
    ~XrClient();
    XrClient(const XrClient&) = delete;
    XrClient& operator=(const XrClient&) = delete;

    XrInstance Instance() const { return instance_; }
    XrSystemId System() const { return system_; }
    XrSession Session() const { return session_; }
    XrPath Path(const char* text) const;
    PFN_xrVoidFunction Proc(const char* name) const;

    void QueryGraphicsRequirements();
    // A session drawing with an EGL context of this thread (whose requirements are asked first), or a headless one.
    void CreateSession(Graphics graphics = Graphics::Egl);
    XrResult TryCreateSession(Graphics graphics);
    void DestroySession();
    // The session states announced since the last call, in order.
    std::vector<XrSessionState> PollStates();
    void BeginSession();
    // A session (made when there is none) begun and through one frame: focused.
    void RunToFocused(Graphics graphics = Graphics::Egl);

    XrFrameState WaitFrame();
    void BeginFrame();
    // An xrEndFrame of the frame last waited for with `layers`; answers its result.
    XrResult EndFrame(const std::vector<const XrCompositionLayerBaseHeader*>& layers = {});
    // A whole frame with `layers`.
    void Frame(const std::vector<const XrCompositionLayerBaseHeader*>& layers = {});
    XrTime LastDisplayTime() const { return frame_.predictedDisplayTime; }

    XrSpace ReferenceSpace(XrReferenceSpaceType type);
    // A colour swapchain of three images, `width` x `height`.
    XrSwapchain Swapchain(std::int32_t width = 64, std::int32_t height = 64);
    void AcquireAndWait(XrSwapchain swapchain);
    void Release(XrSwapchain swapchain);
    // An image drawn (acquired, waited for, released) for the next layer to show.
    void ShowImage(XrSwapchain swapchain);
    // A projection layer in `space` of the two swapchains' whole images, with the eyes' views of
    // the frame last waited for. The layer lives as long as the client.
    const XrCompositionLayerProjection& Projection(XrSpace space, XrSwapchain left, XrSwapchain right);

    XrActionSet ActionSet(const char* name, const char* localizedName);
    XrResult TryActionSet(const char* name, const char* localizedName, XrActionSet& set);
    XrAction Action(XrActionSet set, const char* name, XrActionType type, std::vector<XrPath> subactions);
    XrResult TryAction(XrActionSet set, const char* name, const char* localizedName, XrActionType type,
                       const std::vector<XrPath>& subactions, XrAction& action);
    XrResult Suggest(const char* profile, const std::vector<std::pair<XrAction, const char*>>& bindings);
    void Attach(const std::vector<XrActionSet>& sets);
    XrResult Sync(const std::vector<XrActionSet>& sets);

private:
    XrInstance instance_ = XR_NULL_HANDLE;
    XrSystemId system_ = XR_NULL_SYSTEM_ID;
    XrSession session_ = XR_NULL_HANDLE;
    XrFrameState frame_ = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
    std::unique_ptr<eng::gl::EglOffscreenContext> context_;
    std::vector<std::unique_ptr<std::array<XrCompositionLayerProjectionView, 2>>> views_;
    std::vector<std::unique_ptr<XrCompositionLayerProjection>> projections_;
};

// The simulated runtime's manifest in the build.
std::string RuntimeManifest();
// "XR_ERROR_CALL_ORDER_INVALID", for readable expectations.
std::string ResultName(XrResult result);
// A file's whole text (empty when it cannot be read): the runtime's record, a program's output.
std::string ReadFile(const std::string& path);

} // namespace xrsim_test
