#pragma once
// On a grabbable object: a moment (ReturnDelay) after no hand holds it, it flies back to its zone
// at LerpSpeed with gravity off, and the zone takes it once it is within SnapDistance.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
template <class T> class TypeBuilder;
class Rigidbody;
} // namespace eng

namespace Orvo {

class Grabbable;
class SnapZone;

class ReturnToSnapZone : public eng::Component {
public:
    eng::Ref<SnapZone> ReturnTo;
    float LerpSpeed = 15.0f;     // metres per second
    float ReturnDelay = 0.1f;    // seconds after the last hand let go
    float SnapDistance = 0.05f;  // metres from the zone at which it is taken

    void Awake() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<ReturnToSnapZone>& t);

private:
    float currentDelay = 0.0f;
    eng::Ref<Grabbable> grab;
    eng::Ref<eng::Rigidbody> rigid;
    bool useGravityInitial = true;
};

} // namespace Orvo
