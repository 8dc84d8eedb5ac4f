#pragma once
// A stick that tilts about its local x and y within MinDegrees..MaxDegrees (both axes). While held it
// turns each physics step to point at the hand (eased with UseSmoothLook), no farther than the
// range; with KinematicWhileInactive it is kinematic when let go and eases back upright. Every frame
// it reports both tilts as percentages of the range through onJoystickChange (a range of zero width
// reads 0 % and fires nothing).

#include "grab/GrabEventLists.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class JoystickControl : public eng::Component {
public:
    float MinDegrees = -45.0f;
    float MaxDegrees = 45.0f;
    float LeverPercentageX = 0.0f;
    float LeverPercentageZ = 0.0f;
    bool UseSmoothLook = true;
    float SmoothLookSpeed = 15.0f;
    bool KinematicWhileInactive = false;
    FloatFloatEvent onJoystickChange;

    virtual void OnJoystickChange(float leverX, float leverY);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(eng::TypeBuilder<JoystickControl>& t);

private:
    bool IsHeld() const;
    // Tilts past MinDegrees..MaxDegrees about local x or y are set back to the range's end.
    void KeepWithinRange();

    eng::Ref<Grabbable> grab;
    eng::Ref<eng::Rigidbody> rb;
    eng::Vec3 currentRotation;
    float angleX = 0.0f;
    float angleY = 0.0f;
};

} // namespace Orvo
