#pragma once
// The colour swapchains of a stereo session, one per eye at the runtime's recommended size, and
// which of their images the frame being drawn holds. The images are OpenGL textures of the
// session's context; an sRGB format is preferred, written as the renderer's colours are (already
// display-encoded), which is what the runtime then shows.

#include <openxr/openxr.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class OpenXREyeSwapchains {
public:
    static constexpr std::size_t EyeCount = 2;

    OpenXREyeSwapchains() = default;
    ~OpenXREyeSwapchains();
    OpenXREyeSwapchains(const OpenXREyeSwapchains&) = delete;
    OpenXREyeSwapchains& operator=(const OpenXREyeSwapchains&) = delete;

    // False, with the reason, when the runtime offers no usable colour format or swapchain.
    bool Create(XrInstance instance, XrSystemId system, XrSession session, std::string& error);
    bool IsCreated() const { return eyes_[0].Swapchain != XR_NULL_HANDLE; }

    // Acquires and waits for each eye's next image; on failure holds none.
    bool Acquire();
    // Gives back the images held (before the frame ends).
    void Release();

    XrSwapchain GetSwapchain(std::size_t eye) const { return eyes_[eye].Swapchain; }
    std::uint32_t GetHeldTexture(std::size_t eye) const { return eyes_[eye].Images[eyes_[eye].Held]; }
    int GetWidth(std::size_t eye) const { return eyes_[eye].Width; }
    int GetHeight(std::size_t eye) const { return eyes_[eye].Height; }

private:
    struct Eye {
        XrSwapchain Swapchain = XR_NULL_HANDLE;
        std::vector<std::uint32_t> Images;
        int Width = 0;
        int Height = 0;
        std::uint32_t Held = 0;
        bool Acquired = false;
    };
    std::array<Eye, EyeCount> eyes_;
};

} // namespace eng
