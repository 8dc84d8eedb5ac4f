#include "platform/render/RenderFrame.h"

namespace eng {

void RenderFrame::Clear() {
    // Keeps the buffers' capacity: the next frame is usually as large.
    Vertices.clear();
    Indices.clear();
    Passes.clear();
    Lights.clear();
}

} // namespace eng
