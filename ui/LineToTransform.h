#pragma once
// Draws the line renderer on its object from its own origin to another transform, in local points,
// after all per-frame updates.

#include "platform/scene/Component.h"

namespace eng {
class LineRenderer;
}

namespace Orvo {

class LineToTransform : public eng::Component {
public:
    eng::Ref<eng::Transform> ConnectTo;  // the far end of the line

    void Start() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<LineToTransform>& t);

private:
    eng::Ref<eng::LineRenderer> line_;
};

} // namespace Orvo
