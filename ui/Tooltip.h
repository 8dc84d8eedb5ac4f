#pragma once
// Keeps a label floating beside an object: each frame the tooltip turns to the main camera, moves
// to TipOffset in the frame of DrawLineTo (with the height along world up when UseWorldYAxis), and
// shows its content (its first child) only within MaxViewDistance of the camera. A LineToTransform
// among its children draws the line to the object.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace Orvo {

class LineToTransform;

class Tooltip : public eng::Component {
public:
    eng::Vec3 TipOffset{1.5f, 0.2f, 0.0f};  // from DrawLineTo, in its local frame
    bool UseWorldYAxis = true;              // raise by TipOffset.y along world up instead of local y
    float MaxViewDistance = 10.0f;          // metres from the camera beyond which the content hides
    eng::Ref<eng::Transform> DrawLineTo;    // the object the label belongs to

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<Tooltip>& t);

private:
    eng::Ref<eng::Transform> childTransform_;  // the visible content
    eng::Ref<LineToTransform> lineTo_;
    eng::Ref<eng::Transform> lookAt_;           // the main camera's transform
};

} // namespace Orvo
