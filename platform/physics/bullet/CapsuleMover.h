#pragma once
// The character controller's collide-and-slide on Bullet's convex sweeps. A move runs in three
// passes: up (the upward part of the motion plus the step offset), sideways (sliding along what it
// meets; walkable slopes are climbed, steeper ones act as walls) and down (the downward part plus the
// step offset again, which lands it on a step or the ground). A step that ends on a surface too steep
// to stand on is taken back and the move is made without it.

#include "platform/physics/CharacterController.h"

namespace eng::bullet {

class BulletWorld;
struct ColliderEntry;

struct CapsuleMove {
    Vec3 position;              // capsule centre, world space; updated by the move
    CollisionFlags flags = CollisionFlags::None;
};

// Pushes the capsule out of what it overlaps, then moves it by `motion`.
CapsuleMove MoveCapsule(BulletWorld& world, ColliderEntry& self, const CharacterController& controller, Vec3 start,
                        Vec3 motion, bool wasGrounded);

} // namespace eng::bullet
