#pragma once
// A flashlight, dark until it is used: its spot light shines while the trigger is pulled past 0.2,
// and its switch model slides with the trigger (its local X is its start X times the pull). Letting
// the trigger go puts the light out and the switch back.

#include "grab/GrabbableEvents.h"
#include "platform/core/Vec3.h"

namespace eng {
class Light;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Flashlight : public GrabbableEvents {
public:
    static constexpr float TriggerOn = 0.2f;

    eng::Ref<eng::Light> SpotLight;
    eng::Ref<eng::Transform> LightSwitch;

    void Start() override;
    void OnTrigger(float triggerValue) override;
    void OnTriggerUp() override;

    static void Reflect(eng::TypeBuilder<Flashlight>& t);

private:
    eng::Vec3 originalSwitchPosition;
};

} // namespace Orvo
