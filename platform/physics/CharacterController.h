#pragma once
// A capsule that walks: Move() slides it through the world with collide-and-slide instead of letting
// the physics push it. Walls stop it and it slides along them; it climbs steps up to StepOffset high
// and slopes up to SlopeLimit degrees; it keeps SkinWidth away from what it touches, and a move down
// lifts a capsule that was put closer than that to the ground back out to it, so that standing it
// always rests at its skin (and leaves the ground as soon as it moves up). The capsule stays upright
// in world space whatever its object's rotation; Height, Radius and Center scale with the object.
//
// It is a collider too: triggers see it, ray casts hit it, dynamic bodies bounce off it as off a moving
// wall, and it never attaches to a rigid body. Disabling the component switches its collision off; Move
// then does nothing and returns None.

#include "platform/physics/Collider.h"

namespace eng {

// Where the last Move touched something. A bit set.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) { return (set & flag) != CollisionFlags::None; }

class CharacterController : public Collider {
public:
    float Height = 2.0f;        // end to end, metres
    float Radius = 0.5f;
    Vec3 Center;                // capsule centre in the object's local space
    float SkinWidth = 0.08f;    // gap kept to surfaces
    float StepOffset = 0.3f;    // highest step climbed
    float SlopeLimit = 45.0f;   // steepest slope climbed, degrees

    // Moves by `motion` (world space, metres) and moves the object's transform with it. Returns where
    // it touched; Below means it stands on something.
    CollisionFlags Move(Vec3 motion);
    // The last Move ended standing on something.
    bool IsGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags GetCollisionFlags() const { return flags_; }
    // Displacement of the last Move divided by that frame's time.
    Vec3 GetVelocity() const { return velocity_; }

    ColliderShape DescribeShape() const override;
    static void Reflect(TypeBuilder<CharacterController>& t);

private:
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_;
};

} // namespace eng
