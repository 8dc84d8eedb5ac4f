#pragma once
// A hinged door (closed at a local y angle of 180 degrees): an open sound once it swings past 10
// degrees, a close sound when it comes back below 2 degrees after having been past 30, a gentle stop
// when it is nearly shut and slow, and optionally a latch. With RequireHandleTurnToOpen the door is
// held (its body kinematic) while shut until the handle model it follows (HandleFollower, whose
// local y angle rests at 270) is turned DegreesTurnToOpen; the latch model slides in as it turns.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class HingeJoint;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class DoorHelper : public eng::Component {
public:
    std::shared_ptr<const eng::AudioClip> DoorOpenSound;
    std::shared_ptr<const eng::AudioClip> DoorCloseSound;
    bool RequireHandleTurnToOpen = false;
    eng::Ref<eng::Transform> HandleFollower;
    float DegreesTurned = 0.0f;
    float DegreesTurnToOpen = 10.0f;
    eng::Ref<eng::Transform> DoorLockTransform;
    float AngularVelocitySnapDoor = 0.2f;

    void Start() override;
    void Update() override;

    float GetAngle() const { return angle; }
    bool IsLocked() const { return doorLocked; }

    static void Reflect(eng::TypeBuilder<DoorHelper>& t);

private:
    void UpdateSounds();
    void UpdateLatch();

    float initialLockPosition = 0.0f;
    eng::Ref<eng::HingeJoint> hinge;
    eng::Ref<eng::Rigidbody> rigid;
    bool playedOpenSound = false;
    bool readyToPlayCloseSound = false;
    float angle = 0.0f;
    float AngularVelocity = 0.2f;
    bool doorLocked = false;
    float lockPos = 0.0f;
};

} // namespace Orvo
