#pragma once
// Teleport locomotion. While the player aims (a thumbstick pushed out, a stick pressed or B held), a
// ballistic arc is traced from one hand each fixed step and drawn as a line; where it lands a marker
// shows the target, valid when the surface is flat enough, on a landing layer, not a grabbable or a
// forbidden area, and has room for the capsule. Releasing over a valid target moves the capsule
// there, facing where the stick pointed. While teleporting is the active locomotion the player also
// falls at a constant speed when not grounded. It sits on the player controller's object.

#include "input/ControllerHand.h"
#include "platform/core/Color.h"
#include "platform/core/LayerMask.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Vec2.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "player/TeleportControls.h"
#include "player/TeleportRefusal.h"

#include <vector>

namespace eng {
class CharacterController;
class Collider;
class LineRenderer;
template <class T> class TypeBuilder;
}

namespace Orvo {

class InputBridge;
class OrvoPlayerController;

class PlayerTeleport : public eng::Component {
public:
    using OnBeforeTeleportAction = eng::ListenerList<>;
    using OnAfterTeleportAction = eng::ListenerList<>;
    // Raised around every teleport of any player, for scene scripts.
    static OnBeforeTeleportAction OnBeforeTeleport;
    static OnAfterTeleportAction OnAfterTeleport;

    eng::Color ValidTeleport{0.0f, 1.0f, 0.0f, 1.0f};
    eng::Color InvalidTeleport{1.0f, 0.0f, 0.0f, 1.0f};
    ControllerHand HandSide = ControllerHand::Left;  // aims and steers the facing
    eng::Ref<eng::Transform> TeleportBeginTransform;     // arc start for the left hand
    eng::Ref<eng::Transform> TeleportBeginTransformAlt;  // arc start for any other hand
    // Where the player lands: it moves with the marker, and the capsule's bottom ends 1 m below it.
    eng::Ref<eng::Transform> TeleportDestination;
    eng::Ref<eng::GameObject> TeleportMarker;
    eng::Ref<eng::Transform> DirectionIndicator;
    int SegmentCount = 100;            // points of the arc
    float simulationVelocity = 500.0f;  // launch speed = this × the fixed step, m/s
    float segmentScale = 0.5f;          // path length of one arc step, metres
    eng::LayerMask CollisionLayers{0};  // what the arc and the clearance tests hit
    eng::LayerMask ValidLayers{0};      // what the player may land on
    TeleportControls ControlType = TeleportControls::ThumbstickRotate;
    bool AllowTeleportRotation = true;  // the stick chooses the facing after the jump
    float MaxSlope = 60.0f;             // steepest landing surface, degrees from the player's up
    eng::Ref<eng::LineRenderer> TeleportLine;
    bool ApplyGravity = true;           // fall while teleporting is the active locomotion

    void EnableTeleportation();
    // Stops aiming and hides the arc and the marker at once.
    void DisableTeleportation();
    // Moves the player there from code, always taking the rotation's heading.
    void TeleportPlayer(eng::Vec3 destination, eng::Quat rotation);
    void TeleportPlayerToTransform(eng::Transform& destination);

    bool IsAiming() const { return aimingTeleport; }
    bool IsValidTarget() const { return validTeleport; }
    // Why the last arc cannot be landed on (None while it can), and where it ended.
    TeleportRefusal GetRefusal() const { return refusal_; }
    eng::Vec3 GetTargetPoint() const { return _hitVector; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Extension points, in slot order.
    virtual void ApplyGravityToPlayer();
    virtual bool KeyDownForTeleport();
    virtual bool KeyUpFromTeleport();

    static void Reflect(eng::TypeBuilder<PlayerTeleport>& t);

private:
    void setupVariables();
    eng::Transform* AimTransform() const;
    eng::Vec2 AimStick() const;
    void calculateParabola();
    TeleportRefusal RefusalOf(const eng::Collider& target) const;
    // No room for the capsule at the destination, or above the marker.
    bool ClearanceFails() const;
    void updateTeleport();
    void rotateMarker();
    // Turns the marker about its own up to face chosenHeading.
    void faceChosenHeading(eng::Transform& marker) const;
    void tryOrHideTeleport();
    void HideTeleport();
    eng::Routine doTeleport(eng::Vec3 playerDestination, eng::Quat rotation, bool rotatePlayer);

    bool _reachThumbThreshold = false;
    eng::Ref<eng::CharacterController> controller;
    eng::Ref<OrvoPlayerController> playerController;
    eng::Ref<InputBridge> input;
    bool aimingTeleport = false;
    bool validTeleport = false;
    bool teleportationEnabled = true;
    int _invalidFrames = 0;
    float _initialLineWidth = 0.0f;
    bool setVariables = false;
    eng::Ref<eng::Collider> _hitObject;
    eng::Vec3 _hitVector;
    float _hitAngle = 0.0f;
    TeleportRefusal refusal_ = TeleportRefusal::None;
    std::vector<eng::Vec3> segments;  // the arc of the last fixed step
    eng::Vec3 chosenHeading;          // where the stick last turned the marker to face (world); zero: nowhere
};

} // namespace Orvo
