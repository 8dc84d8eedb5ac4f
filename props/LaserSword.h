#pragma once
// A laser sword. Its blade grows out while the trigger is held past 0.2, or while it is switched on
// with button B, and shrinks back otherwise, closing a fraction frame time x LaserActivateSpeed of
// the gap each frame. The blade is a ray from RaycastTransform along its up axis: where it meets
// something on LaserCollision it is cut short there, sparks fly at the contact, the hum rises to
// double pitch and the holding hand buzzes. The hum plays while the blade is out.

#include "grab/GrabbableEvents.h"
#include "platform/core/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {
class AudioSource;
class ParticleSystem;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class LaserSword : public GrabbableEvents {
public:
    static constexpr float TriggerOn = 0.2f;
    static constexpr float ShownBelowScale = 0.01f;  // a blade shorter than this is switched off

    eng::Ref<eng::Transform> BladeTransform;    // its local Y scale is the blade's length factor
    eng::Ref<eng::Transform> RaycastTransform;  // the blade's origin; the blade points along its up axis
    eng::LayerMask LaserCollision = eng::PhysicsWorld::DefaultRaycastLayers;
    eng::Ref<eng::ParticleSystem> CollisionParticle;  // sparks; its parent is placed at the contact
    bool BladeEnabled = false;
    bool SaberSwitchOn = false;
    float LaserLength = 1.0f;         // metres at full length
    float LaserActivateSpeed = 10.0f;
    eng::Ref<eng::AudioSource> CollisionAudio;  // the hum
    bool Colliding = false;

    void Start() override;
    void Update() override;
    void OnTrigger(float triggerValue) override;

    static void Reflect(eng::TypeBuilder<LaserSword>& t);

private:
    bool bladeOn() const { return BladeEnabled || SaberSwitchOn; }
    void checkCollision();
    void pauseSparks();
    void updateHum(bool bladeShown);
};

} // namespace Orvo
