#pragma once
// Where a hand is in depth, for a desktop that shows one eye's flat picture: a thin line from the hand
// straight down to the surface below it, and a small dark spot where it meets it, like the hand's
// shadow under a lamp overhead. The desktop emulator puts one under each hand it places; nothing is
// drawn while nothing lies below within reach of the line.

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class LineRenderer;
class MeshRenderer;
class Transform;
template <class T> class TypeBuilder;
}

namespace Orvo {

class HandDepthCue : public eng::Component {
public:
    eng::Ref<eng::Transform> Hand;
    float MaxDrop = 3.0f;         // metres below the hand that the line looks for a surface
    float SpotDiameter = 0.05f;   // metres
    eng::Color CueColor{0.05f, 0.05f, 0.08f, 0.55f};

    // Makes the line on its own object and the spot as a child.
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The surface point under the hand of the last frame; false when nothing was below it.
    bool GetGround(eng::Vec3& point) const;

    static void Reflect(eng::TypeBuilder<HandDepthCue>& t);

private:
    void Show(bool shown);

    eng::Ref<eng::LineRenderer> line_;
    eng::Ref<eng::MeshRenderer> spot_;
    bool grounded_ = false;
    eng::Vec3 ground_;
};

} // namespace Orvo
