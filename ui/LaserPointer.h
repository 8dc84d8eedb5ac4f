#pragma once
// A stand-alone physics laser: after all per-frame updates it draws a line along its object's
// forward axis that stops at the first collider on ValidLayers (trigger volumes are ignored) and
// shows the end marker there, turned to face along the surface normal. With nothing in range the
// line is MaxRange long and the marker hidden; switched off (Active false) nothing shows.

#include "platform/core/LayerMask.h"
#include "platform/scene/Component.h"

namespace eng {
class LineRenderer;
}

namespace Orvo {

class LaserPointer : public eng::Component {
public:
    float MaxRange = 25.0f;            // metres
    eng::LayerMask ValidLayers;        // what the ray can hit; the empty mask hits nothing
    eng::Ref<eng::Transform> LaserEnd; // the end marker
    bool Active = true;

    void Start() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<LaserPointer>& t);

private:
    void ShowEnd(bool shown);

    eng::Ref<eng::LineRenderer> line_;
};

} // namespace Orvo
