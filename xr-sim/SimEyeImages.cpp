/*
 * Turns the first two swapchains into PNG files: reads the shown texture back through OpenGL,
 * averages square blocks of pixels and flips the rows. The eyes are handled independently, so one
 * without an image or with a failed save does not stop the other.
 */
#include "xr-sim/SimEyeImages.h"

#include "platform/render/Bitmap.h"

#include <algorithm>
#include <iostream>

namespace xrsim {

void SaveEyeImages(const SimGl& gl, const std::vector<std::shared_ptr<const SimSwapchain>>& eyes,
                   const std::string& dir) {
    constexpr int MaxSide = 480;
    for (std::size_t i = 0; i < eyes.size() && i < 2; ++i) {
        const SimSwapchain& swapchain = *eyes[i];
        const auto texture = swapchain.GetShownTexture();
        if (!texture) continue;
        const int width = static_cast<int>(swapchain.GetWidth());
        const int height = static_cast<int>(swapchain.GetHeight());
        const std::vector<std::uint8_t> pixels = gl.ReadTexture(*texture, swapchain.GetWidth(), swapchain.GetHeight());
        // Rounds up so the longer side fits the limit: 2000 x 1000 gives 2479 / 480 = 5 and a 400
        // x 200 image, where rounding down would give 4 and 500 pixels.
        const int step = std::max(1, (std::max(width, height) + MaxSide - 1) / MaxSide);
        // Whole blocks only: leftover columns at the right and rows at the bottom are cut, which
        // keeps the reads below inside the texture.
        eng::Bitmap image(width / step, height / step);
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < step; ++dy) {
                    for (int dx = 0; dx < step; ++dx) {
                        // Textures hold the bottom row first; images the top row.
                        const std::size_t at =
                            (static_cast<std::size_t>(height - 1 - (y * step + dy)) * width + x * step + dx) * 4;
                        for (int c = 0; c < 4; ++c) sum[c] += pixels[at + c];
                    }
                }
                const int n = step * step;
                image.SetPixel(x, y, {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                                      static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n)});
            }
        }
        std::string error;
        const std::string path = dir + (i == 0 ? "/left.png" : "/right.png");
        if (!image.SavePng(path, error)) std::cerr << "xr-sim: " << path << ": " << error << "\n";
    }
}

} // namespace xrsim
