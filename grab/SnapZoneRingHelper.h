#pragma once
// The ring marker beside a snap zone: a world-space canvas with a canvas scaler and a text. While the
// zone is empty and has an object it could take, the ring eases to its valid size and shows its
// valid colour; otherwise it eases back to its resting size and colour.

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class CanvasScaler;
class Text;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class GrabbablesInTrigger;
class SnapZone;

class SnapZoneRingHelper : public eng::Component {
public:
    eng::Ref<SnapZone> Snap;
    eng::Color RestingColor{0.5f, 0.5f, 0.5f, 1.0f};
    eng::Color ValidSnapColor = eng::Color::White();
    float RestingScale = 1000.0f;   // the scaler's text pixels per unit at rest
    float ValidSnapScale = 800.0f;  // and while an object can be snapped (fewer pixels: a larger ring)
    float ScaleSpeed = 50.0f;       // easing factor per second

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<SnapZoneRingHelper>& t);

private:
    bool isValidSnap() const;

    eng::Ref<eng::CanvasScaler> ringCanvas;
    eng::Ref<eng::Text> ringText;
    eng::Ref<GrabbablesInTrigger> nearbyGrabbables;
    bool validSnap = false;
};

} // namespace Orvo
