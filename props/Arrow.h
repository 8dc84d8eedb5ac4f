#pragma once
// An arrow: a grabbable shaft that a Bow shoots. Once shot it flies nose first (each physics step it
// turns to face along its velocity), and on its first contact fast enough to count it damages what it
// hit and sticks into it, its head HeadDepth into the surface: held still where it met something
// static, jointed to a moving body, carried by a kinematic one. An arrow whose hit kills its target
// falls instead, and a stuck arrow neither damages nor sticks again until a hand takes it. Within its
// first second of flight it passes through other arrows, the bow and the player, keeping its speed.
// destroyTime seconds after a shot the arrow is removed unless a hand holds it or something carries
// it (it has a parent); taking it in hand before then keeps it, and takes it out of what it stuck in.
//
// Its damage is carried by a Projectile on the same object, added (disabled) when none is named:
// disabled components hear no contacts, so the projectile's own hit handling never runs beside the
// arrow's and a hit is counted once.

#include "platform/core/ListenerList.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace eng {
class AudioSource;
class Collider;
class Rigidbody;
struct Collision;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;
class Grabber;
class Projectile;

class Arrow : public eng::Component {
public:
    static constexpr float MinForwardSpeed = 0.02f;     // m/s along the shaft for a contact to count
    static constexpr float PassThroughSeconds = 1.0f;   // of flight, while arrows, bows and the player are passed
    static constexpr int ColliderOffSteps = 3;          // physics steps after the shot before the shaft collides
    static constexpr float ImpactSoundStart = 2.462f;   // the impact's range in the arrow's clip, seconds
    static constexpr float ImpactSoundEnd = 2.68f;
    static constexpr float HeadDepth = 0.05f;  // metres of a stuck arrow's head inside what it hit

    eng::Ref<eng::Collider> ShaftCollider;  // none: the first collider on the arrow
    float destroyTime = 10.0f;              // seconds of game time after a shot before a loose arrow goes
    eng::Ref<Projectile> ProjectileObject;  // carries the damage; none: one is added, disabled
    bool Flying = false;
    float ZVel = 0.0f;  // forward speed along the arrow's own z, as of the last physics step
    float flightTime = 0.0f;
    float arrowDamage = 0.0f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // Launches the arrow from where it is with a velocity change of `shotForce` (m/s).
    void ShootArrow(eng::Vec3 shotForce);

    // Stuck into something (and so neither damaging nor sticking again) until a hand takes it.
    bool IsStuck() const { return stuck; }

    static void Reflect(eng::TypeBuilder<Arrow>& t);

private:
    eng::Routine enableShaftAfterSteps();
    eng::Routine destroyWhenLoose(float seconds);
    void tryStickArrow(const eng::Collision& collision);
    // Where the shaft's front is along the arrow's z: the end of its box, or 0 when it is no box.
    float headDistance() const;
    void seatHead(const eng::Collision& collision);
    // A hand takes the arrow: it comes out of what it stuck in and is an ordinary loose body again.
    void pullOut();
    bool heldNow() const;

    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<Grabbable> grab;
    eng::Ref<eng::AudioSource> impactSound;
    eng::RoutineHandle queueDestroy;
    eng::Vec3 flightVelocity;  // as of the last physics step, before it met anything
    bool stuck = false;
    eng::ListenerList<Grabber&>::Token takeHoldToken = 0;
};

} // namespace Orvo
