#pragma once
// One swapchain: OpenGL textures the application draws into in turn. Each image is acquired, waited
// for and released, in the order acquired; a layer that names the swapchain shows the image released
// last, whatever has been acquired since. Thread-safe (frames may end on another thread than the one
// drawing).

#include <openxr/openxr.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace xrsim {

class SimSwapchain {
public:
    SimSwapchain(std::uint64_t handle, std::uint64_t session, std::uint32_t width, std::uint32_t height,
                 std::vector<std::uint32_t> textures);

    std::uint64_t GetHandle() const { return handle_; }
    std::uint64_t GetSession() const { return session_; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    const std::vector<std::uint32_t>& GetTextures() const { return textures_; }

    // XR_ERROR_CALL_ORDER_INVALID when every image is held already.
    XrResult Acquire(std::uint32_t& index);
    // Waits for the oldest image acquired; XR_ERROR_CALL_ORDER_INVALID when there is none not yet waited for.
    XrResult Wait();
    // Releases the oldest image acquired; XR_ERROR_CALL_ORDER_INVALID unless it was waited for.
    XrResult Release();
    // The texture of the image released last, which layers show; nullopt before the first release.
    std::optional<std::uint32_t> GetShownTexture() const;

private:
    struct Held {
        std::uint32_t Index;
        bool Waited;
    };

    const std::uint64_t handle_;
    const std::uint64_t session_;
    const std::uint32_t width_;
    const std::uint32_t height_;
    const std::vector<std::uint32_t> textures_;

    mutable std::mutex mutex_;
    std::uint32_t next_ = 0;  // the image the next acquire hands out
    std::deque<Held> acquired_;
    std::optional<std::uint32_t> released_;
};

} // namespace xrsim
