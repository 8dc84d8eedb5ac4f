#pragma once
// The composition layers of one xrEndFrame, checked against the session's spaces and swapchains:
// projection and quad layers (OpenXR's core kinds), each showing the image its swapchain released
// last.

#include "xr-sim/SimSpace.h"
#include "xr-sim/SimSwapchain.h"

#include <openxr/openxr.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xrsim {

class SimFrameLayers {
public:
    // The session's own spaces and swapchains by handle; null for any other.
    using FindSpace = std::function<std::shared_ptr<const SimSpace>(XrSpace)>;
    using FindSwapchain = std::function<std::shared_ptr<const SimSwapchain>(XrSwapchain)>;

    SimFrameLayers(FindSpace findSpace, FindSwapchain findSwapchain, std::uint32_t maxLayers);

    // OpenXR's answer to the frame's layers; on success their kinds and eyes are known.
    XrResult Check(const XrFrameEndInfo& info);
    // "projection" or "quad" per layer, in order.
    const std::vector<std::string>& GetKinds() const { return kinds_; }
    // The swapchain each eye of the last projection layer shows, or none.
    const std::vector<std::shared_ptr<const SimSwapchain>>& GetEyes() const { return eyes_; }

    static constexpr std::uint32_t ViewCount = 2;

private:
    XrResult CheckProjection(const XrCompositionLayerProjection& layer);
    XrResult CheckQuad(const XrCompositionLayerQuad& layer);
    XrResult CheckImage(const XrSwapchainSubImage& image, std::shared_ptr<const SimSwapchain>& swapchain) const;

    FindSpace findSpace_;
    FindSwapchain findSwapchain_;
    std::uint32_t maxLayers_;
    std::vector<std::string> kinds_;
    std::vector<std::shared_ptr<const SimSwapchain>> eyes_;
};

} // namespace xrsim
