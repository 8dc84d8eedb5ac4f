#pragma once
// The root of the player rig. It keeps the capsule character mover (the player's body) under the
// tracked head: it sizes the capsule from the head height, slides it horizontally to where the head
// is and turns it to the head's heading (putting the camera rig and tracking space back where they
// were, so the tracked head does not move with it), keeps the camera rig at the capsule's feet,
// measures the distance to the ground, rides moving platforms, moves the body while hands climb,
// returns the player to the start after a fall out of the world, and switches between teleport and
// smooth locomotion. Locomotion reports its moves here, so others can ask whether the player has
// just moved.
//
// The rig it expects: PlayerTeleport and LocomotionManager on the same object; below it the capsule's
// object with the CharacterController and SmoothLocomotion; PlayerRotation on this object or below;
// below the capsule the camera rig (a direct child) and the tracking space with the head and hands.

#include "platform/core/LayerMask.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"
#include "grab/PlayerMotion.h"
#include "platform/scene/Transform.h"
#include "player/LocomotionType.h"
#include "player/PlayerClimbing.h"

#include <memory>

namespace eng {
class CharacterController;
template <class T> class TypeBuilder;
}

namespace Orvo {

class Grabbable;
class Grabber;
class PlayerRotation;
class PlayerTeleport;
class SmoothLocomotion;

class OrvoPlayerController : public PlayerMotion {
public:
    OrvoPlayerController();
    ~OrvoPlayerController() override;

    bool MoveCharacterWithCamera = true;    // slide the capsule horizontally to the head each frame
    bool RotateCharacterWithCamera = true;  // turn the capsule to the head's heading each frame
    eng::Ref<eng::Transform> TrackingSpace;  // parent of the tracked head and hands
    eng::Ref<eng::Transform> CameraRig;      // rig whose local height is set from the capsule
    eng::Ref<eng::Transform> CenterEyeAnchor;  // the tracked head
    bool GravityEnabled = true;
    // Downward acceleration of smooth locomotion (m/s²) and fall speed of teleporting (m/s).
    float GravityAmount = 7.1f;
    eng::LayerMask GroundedLayers{~(1u << 2)};  // what the ground ray hits: all but the ray-ignoring layer
    // Written each frame: capsule bottom to ground in metres, to 3 decimals; 9999 with no ground within 20 m.
    float DistanceFromGround = 0.0f;
    float MinimumCapsuleHeight = 0.4f;
    float MaximumCapsuleHeight = 3.0f;
    float ClimbingCapsuleHeight = 0.5f;
    float ClimbingCapsuleCenter = -0.25f;
    float LastTeleportTime = 0.0f;             // game time of the last teleport
    float CharacterControllerYOffset = -0.025f;  // added to the head height for the capsule and the rig
    float CameraHeight = 0.0f;                 // written each frame: the head's local height
    bool ElevateCameraIfNoHMDPresent = true;   // raise the camera rig while no headset is worn
    float ElevateCameraHeight = 1.65f;         // by this much, metres
    float MinElevation = -6000.0f;             // below this world height the player is out of bounds
    float MaxElevation = 6000.0f;              // above this one too
    bool GrippingClimbable = false;            // written each frame: a hand holds a climbable
    float LastPlayerMoveTime = 0.0f;           // game time of the last locomotion move

    LocomotionType SelectedLocomotion() const { return selectedLocomotion; }
    // Stores the type, switches teleporting on exactly for Teleport and smooth locomotion on exactly
    // for SmoothLocomotion.
    void ChangeLocomotionType(LocomotionType loc);
    void ToggleLocomotionType();
    // The capsule mover stands on something, or the ground is at most 1 mm below.
    bool IsGrounded() const;
    // Gravity on at its strength at start, or off (strength 0).
    void ToggleGravity(bool gravityOn);
    void AddClimber(Grabbable* climbable, Grabber* grab);
    void RemoveClimber(Grabber* grab);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Steps of the per-frame work and the questions others ask; a derived controller may replace them.
    virtual void UpdateDistanceFromGround();
    virtual void RotateTrackingSpaceToCamera();
    virtual void UpdateLastSnapTime();
    // The player moved, teleported, walked or turned within the last moments.
    bool RecentlyMoved() override;
    virtual void UpdateCameraRigPosition();
    virtual void UpdateCharacterHeight();
    virtual void UpdateCameraHeight();
    virtual void CheckCharacterCollisionMove();
    virtual void checkMovingPlatform();

    eng::CharacterController* GetCharacterController() const { return characterController.Get(); }
    // Slides `capsule` horizontally (through its mover, so walls stop it) to below `head`, keeping the
    // camera rig where it was in the world so the tracked head does not move with it.
    static void MoveCapsuleUnderHead(eng::CharacterController& capsule, const eng::Transform& head, eng::Transform* cameraRig);

    static void Reflect(eng::TypeBuilder<OrvoPlayerController>& t);

private:
    bool NoHeadsetWorn() const;
    void checkClimbing();
    void MoveToOrigin();

    LocomotionType selectedLocomotion = LocomotionType::Teleport;  // authored; applied on the first frame
    eng::Vec3 moveDirection;  // the climbing move of this frame
    std::unique_ptr<PlayerClimbing> climbing;  // the hands on climbables, made with the controller
    eng::Ref<eng::CharacterController> characterController;
    eng::Ref<PlayerTeleport> teleport;
    eng::Ref<SmoothLocomotion> smoothLocomotion;
    eng::Ref<PlayerRotation> playerRotation;
    eng::RaycastHit groundHit;
    eng::Vec3 lastPlayerPosition;
    eng::Quat lastPlayerRotation;
    float lastSnapTime = 0.0f;
    float _initialGravityModifier = 0.0f;
    eng::Vec3 _initialPosition;
    eng::Ref<eng::Transform> _initialCharacterParent;
};

} // namespace Orvo
