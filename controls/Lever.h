#pragma once
// A grabbable handle that pivots about its local x (its pivot at its parent's origin) within the
// limits of its hinge joint (or, failing that, its configurable joint's linear limit, read as
// degrees). Every frame it reports its angle as a percentage of that travel through onLeverChange;
// past 99 % it switches on (onLeverUp, SwitchOnSound) and below 1 % off again (onLeverDown,
// SwitchOffSound), so between the two nothing switches. While held it turns each physics step to
// point at the hand, keeping the offset it had when grabbed unless SnapToGrabber, and no farther
// than its hinge's limits; without physics forces it is kinematic when let go and eases back to
// centre. A travel of zero width reads 0 % and fires nothing.

#include "grab/GrabEventLists.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Quat.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class AudioSource;
class ConfigurableJoint;
class HingeJoint;
class Rigidbody;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class Lever : public eng::Component {
public:
    std::shared_ptr<const eng::AudioClip> SwitchOnSound;
    std::shared_ptr<const eng::AudioClip> SwitchOffSound;
    float LeverPercentage = 0.0f;
    bool UseSmoothLook = true;
    float SmoothLookSpeed = 15.0f;
    bool AllowPhysicsForces = true;
    bool ReturnToCenter = true;
    float ReturnLookSpeed = 5.0f;
    bool SnapToGrabber = false;
    eng::EventList<> onLeverDown;
    eng::EventList<> onLeverUp;
    FloatEvent onLeverChange;

    virtual float GetAnglePercentage(float currentAngle);
    virtual void OnLeverChange(float percentage);
    virtual void OnLeverDown();
    virtual void OnLeverUp();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    bool IsSwitchedOn() const { return switchedOn; }

    static void Reflect(eng::TypeBuilder<Lever>& t);

private:
    bool IsHeld() const;
    // The travel in the joint's own units: the hinge's limit span in degrees, the configurable
    // joint's linear limit, or 0 without a joint.
    float Travel() const;
    // A lever steered to the hand turns no farther than its hinge's limits, however far the hand
    // goes: the hinge would stop it there too, and it reads 0 to 100 %.
    void KeepWithinHinge();

    eng::Ref<Grabbable> grab;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::AudioSource> audioSource;
    bool switchedOn = false;
    eng::Ref<eng::ConfigurableJoint> configJoint;
    eng::Ref<eng::HingeJoint> hingeJoint;
    eng::Quat initialOffset = eng::Quat::Identity();
};

} // namespace Orvo
