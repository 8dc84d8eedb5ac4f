#include "xr-sim/SimSwapchain.h"

namespace xrsim {

SimSwapchain::SimSwapchain(std::uint64_t handle, std::uint64_t session, std::uint32_t width, std::uint32_t height,
                           std::vector<std::uint32_t> textures)
    : handle_(handle), session_(session), width_(width), height_(height), textures_(std::move(textures)) {}

XrResult SimSwapchain::Acquire(std::uint32_t& index) {
    std::lock_guard lock(mutex_);
    if (acquired_.size() == textures_.size()) return XR_ERROR_CALL_ORDER_INVALID;
    index = next_;
    acquired_.push_back({next_, false});
    next_ = (next_ + 1) % static_cast<std::uint32_t>(textures_.size());
    return XR_SUCCESS;
}

XrResult SimSwapchain::Wait() {
    std::lock_guard lock(mutex_);
    if (acquired_.empty() || acquired_.front().Waited) return XR_ERROR_CALL_ORDER_INVALID;
    acquired_.front().Waited = true;
    return XR_SUCCESS;
}

XrResult SimSwapchain::Release() {
    std::lock_guard lock(mutex_);
    if (acquired_.empty() || !acquired_.front().Waited) return XR_ERROR_CALL_ORDER_INVALID;
    released_ = acquired_.front().Index;
    acquired_.pop_front();
    return XR_SUCCESS;
}

std::optional<std::uint32_t> SimSwapchain::GetShownTexture() const {
    std::lock_guard lock(mutex_);
    if (!released_) return std::nullopt;
    return textures_[*released_];
}

} // namespace xrsim
