#pragma once
// A grab event receiver on a grabbable hinged part (a dial, a lid): reports its angle about local y
// when it changes (onHingeChange), and with SnapToDegrees also in detents of SnapDegrees
// (onHingeSnapChange), each detent change with a click at the hinge, a short pulse on the holding
// hand and the detent shown on SnapGraphics. It can show the angle on a label, and stops the part
// dead when the hand lets go. A detent step that is not positive gives no detents; one smaller than
// a hundredth of a degree (whose detents would overflow) is raised to that, with one warning.

#include "grab/GrabEventLists.h"
#include "grab/GrabbableEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class Rigidbody;
class Text;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class HingeHelper : public GrabbableEvents {
public:
    bool SnapToDegrees = false;
    float SnapDegrees = 5.0f;
    eng::Ref<eng::Transform> SnapGraphics;
    std::shared_ptr<const eng::AudioClip> SnapSound;
    float RandomizePitch = 0.001f;
    float SnapHaptics = 0.5f;
    eng::Ref<eng::Text> LabelToUpdate;
    FloatEvent onHingeChange;
    FloatEvent onHingeSnapChange;

    void OnRelease() override;
    virtual void OnHingeChange(float hingeAmount);
    virtual void OnSnapChange(float yAngle);

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<HingeHelper>& t);

private:
    // The detent step in use: SnapDegrees, raised to the smallest step the detent maths carries (with
    // one warning) when it is smaller; 0 (no detents) when it is not a positive number.
    float DetentStep();

    eng::Ref<eng::Rigidbody> rigid;
    float lastDegrees = 0.0f;
    float lastSnapDegrees = 0.0f;
    bool warnedOfStep = false;
};

} // namespace Orvo
