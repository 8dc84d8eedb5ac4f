/*
 * Checks a frame's layers one by one, stops at the first failure and collects what the accepted
 * ones show. Check resets and refills the kinds and eyes, so the getters describe the latest call
 * and are complete only after it succeeded. Handles are resolved through the two callbacks, so
 * this class needs no knowledge of the session itself.
 */
#include "xr-sim/SimFrameLayers.h"

#include "xr-sim/SimPose.h"

namespace xrsim {

SimFrameLayers::SimFrameLayers(FindSpace findSpace, FindSwapchain findSwapchain, std::uint32_t maxLayers)
    : findSpace_(std::move(findSpace)), findSwapchain_(std::move(findSwapchain)), maxLayers_(maxLayers) {}

XrResult SimFrameLayers::Check(const XrFrameEndInfo& info) {
    kinds_.clear();
    eyes_.clear();
    if (info.layerCount > maxLayers_) return XR_ERROR_LAYER_LIMIT_EXCEEDED;
    if (info.layerCount > 0 && !info.layers) return XR_ERROR_VALIDATION_FAILURE;
    for (std::uint32_t i = 0; i < info.layerCount; ++i) {
        const XrCompositionLayerBaseHeader* layer = info.layers[i];
        if (!layer) return XR_ERROR_LAYER_INVALID;
        XrResult result = XR_ERROR_LAYER_INVALID;  // a kind that needs an extension the runtime lacks
        if (layer->type == XR_TYPE_COMPOSITION_LAYER_PROJECTION) {
            // The type field tells which structure really starts with this header, so the cast is
            // valid only after the comparison.
            result = CheckProjection(*reinterpret_cast<const XrCompositionLayerProjection*>(layer));
            // Recorded before the result is tested, so after a failure the list can end with the
            // rejected layer.
            kinds_.push_back("projection");
        } else if (layer->type == XR_TYPE_COMPOSITION_LAYER_QUAD) {
            result = CheckQuad(*reinterpret_cast<const XrCompositionLayerQuad*>(layer));
            kinds_.push_back("quad");
        }
        if (XR_FAILED(result)) return result;
    }
    return XR_SUCCESS;
}

XrResult SimFrameLayers::CheckProjection(const XrCompositionLayerProjection& layer) {
    if (!findSpace_(layer.space)) return XR_ERROR_HANDLE_INVALID;
    if (layer.viewCount != ViewCount || !layer.views) return XR_ERROR_VALIDATION_FAILURE;
    // Filled locally and moved into the member only once both views pass, so a rejected layer
    // leaves the eyes of an earlier one; a later valid projection layer replaces them.
    std::vector<std::shared_ptr<const SimSwapchain>> eyes(ViewCount);
    for (std::uint32_t i = 0; i < layer.viewCount; ++i) {
        const XrCompositionLayerProjectionView& view = layer.views[i];
        if (view.type != XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW) return XR_ERROR_VALIDATION_FAILURE;
        if (!IsValidPose(view.pose)) return XR_ERROR_POSE_INVALID;
        if (XrResult r = CheckImage(view.subImage, eyes[i]); XR_FAILED(r)) return r;
    }
    eyes_ = std::move(eyes);
    return XR_SUCCESS;
}

XrResult SimFrameLayers::CheckQuad(const XrCompositionLayerQuad& layer) {
    if (!findSpace_(layer.space)) return XR_ERROR_HANDLE_INVALID;
    if (layer.eyeVisibility != XR_EYE_VISIBILITY_BOTH && layer.eyeVisibility != XR_EYE_VISIBILITY_LEFT &&
        layer.eyeVisibility != XR_EYE_VISIBILITY_RIGHT) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    if (!IsValidPose(layer.pose)) return XR_ERROR_POSE_INVALID;
    // Needed only for the call: a quad does not contribute to the eyes.
    std::shared_ptr<const SimSwapchain> swapchain;
    return CheckImage(layer.subImage, swapchain);
}

// The image must lie inside a swapchain of the session that has released an image to show.
XrResult SimFrameLayers::CheckImage(const XrSwapchainSubImage& image,
                                    std::shared_ptr<const SimSwapchain>& swapchain) const {
    swapchain = findSwapchain_(image.swapchain);
    if (!swapchain) return XR_ERROR_HANDLE_INVALID;
    if (!swapchain->GetShownTexture()) return XR_ERROR_LAYER_INVALID;
    if (image.imageArrayIndex != 0) return XR_ERROR_VALIDATION_FAILURE;
    // The edges may touch: in a swapchain 1000 wide, offset 600 with width 400 passes and 401
    // fails. The sums use 64 bits because two large 32-bit values would overflow.
    const XrRect2Di& rect = image.imageRect;
    if (rect.offset.x < 0 || rect.offset.y < 0 || rect.extent.width <= 0 || rect.extent.height <= 0 ||
        static_cast<std::int64_t>(rect.offset.x) + rect.extent.width > swapchain->GetWidth() ||
        static_cast<std::int64_t>(rect.offset.y) + rect.extent.height > swapchain->GetHeight()) {
        return XR_ERROR_SWAPCHAIN_RECT_INVALID;
    }
    return XR_SUCCESS;
}

} // namespace xrsim
