#pragma once
// A grappling gun. While held with the trigger up it shows where it would hook (a marker on the
// surface and an aiming line); pulling the trigger past a quarter shoots a line there. Held down, it
// reels: towards a fixed spot it flies the player at a speed that grows with the distance left and
// with the trigger, and once there the holding hand hangs on through ClimbHelper (a Climbable at the
// hook); a loose body under gravity is pulled to the muzzle instead and held there. Letting go of
// the trigger or the gun ends it: the player falls again and a pulled body gets its own gravity back.
//
// The marker follows what it hooked (it becomes that object's child), so it goes when that object is
// destroyed; the gun then has no target until it aims again.

#include "grab/GrabbableEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Vec3.h"

#include <memory>

namespace eng {
class AudioSource;
class CharacterController;
class Collider;
class LineRenderer;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Climbable;
class OrvoPlayerController;

class GrappleShot : public GrabbableEvents {
public:
    float MaxRange = 100.0f;          // metres
    float GrappleReelForce = 0.5f;    // share of the remaining way flown per second at full trigger
    float MinReelDistance = 0.25f;    // metres; closer than this the reel stops
    eng::LayerMask GrappleLayers{~(1u << 2)};  // what the shot hits: all but the ray-ignoring layer
    eng::Ref<eng::Transform> MuzzleTransform;   // origin and direction of the shot
    eng::Ref<eng::Transform> HitTargetTemplate;  // the hook marker, moved to the target
    eng::Ref<eng::LineRenderer> GrappleLine;     // the line while grappling
    eng::Ref<eng::LineRenderer> HelperLine;      // the aiming line
    std::shared_ptr<const eng::AudioClip> GrappleShotSound;
    eng::Ref<Climbable> ClimbHelper;  // what the hand holds while hanging at the hook

    float currentGrappleDistance = 0.0f;  // muzzle to hook while grappling, else 0

    void Start() override;
    void LateUpdate() override;

    void OnGrab(Grabber* grabber) override;
    void OnRelease() override;
    void OnTrigger(float triggerValue) override;

    static void Reflect(eng::TypeBuilder<GrappleShot>& t);

private:
    eng::Transform& muzzle() const;
    void drawGuide();
    void hideGuide();
    void updateGrappleLine();
    void shoot();
    void reel(float triggerValue);
    void pullTarget();
    void holdTargetAtMuzzle();
    void hangAtHook();
    void releaseGrapple();
    // Gives a pulled body back what it had before the reel took it: its gravity, a free body and its parent.
    void letGoOfTarget();
    void forgetTarget();

    bool grappling = false;
    bool wasGrappling = false;
    bool validTargetFound = false;
    bool isDynamic = false;  // the target is a free rigid body under gravity
    bool requireRelease = false;  // the trigger must come up before the next shot
    bool climbing = false;        // the hand hangs at the hook
    bool targetTaken = false;     // the reel has switched the target body's gravity off
    bool targetUsedGravity = true;  // the target body's gravity before that
    eng::Ref<eng::CharacterController> characterController;
    eng::Ref<OrvoPlayerController> player;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::Rigidbody> targetBody;
    eng::Ref<eng::Collider> targetCollider;
    eng::Ref<eng::Transform> targetParent;  // the target body's parent when it was aimed at
};

} // namespace Orvo
