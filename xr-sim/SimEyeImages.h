#pragma once
// The eyes a frame shows, written as left.png and right.png for a person or a test to look at.

#include "xr-sim/SimGl.h"
#include "xr-sim/SimSwapchain.h"

#include <memory>
#include <string>
#include <vector>

namespace xrsim {

// Reads back the image each eye's swapchain shows and writes it to `dir`, scaled down by whole
// pixels (each block's average) to at most 480 pixels a side, so files stay small whatever the view
// size. Failures are reported on standard error.
void SaveEyeImages(const SimGl& gl, const std::vector<std::shared_ptr<const SimSwapchain>>& eyes,
                   const std::string& dir);

} // namespace xrsim
