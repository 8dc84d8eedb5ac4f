#pragma once
// The headset's eyes as the render system draws them: each frame it asks the OpenXR backend for the
// eyes' swapchain images and views, hands them to the renderer as eye targets (one render texture
// per swapchain image, made once), and gives the drawn images back to be shown.

#include "platform/render/StereoDisplay.h"
#include "platform/xr/openxr/OpenXRGraphicsBinding.h"

#include <cstdint>
#include <map>
#include <memory>

namespace eng {
class OpenXRBackend;
class RenderBackend;
class RenderTexture;
}

class HeadsetDisplay final : public eng::StereoDisplay {
public:
    explicit HeadsetDisplay(eng::OpenXRBackend& backend) : backend_(backend) {}

    // The graphics binding of a session that draws with `backend`'s OpenGL context (a window's GLX
    // context or an offscreen EGL one); headless for any other backend.
    static eng::OpenXRGraphicsBinding BindingFor(eng::RenderBackend& backend);

    bool BeginEyes(std::vector<eng::EyeView>& eyes) override;
    void EndEyes() override;

private:
    eng::OpenXRBackend& backend_;
    std::map<std::uint32_t, std::shared_ptr<eng::RenderTexture>> targets_;  // by swapchain texture
};
